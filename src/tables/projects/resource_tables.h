// The access families of the resource-ledger tables (directory "RLFILESDD")
// and the three routines of the journal cross-references rljx.m
// ("NLFILESDD"). Timesheet headers (rlth.m) and resource transactions
// (rlta.m) take an extension record beside the plain arguments: under
// feature DA0789 their effective-date extension (rltshx.m, rltax.m) goes
// with the row; otherwise the extension record is not used.
#pragma once

#include "src/tables/table_family.h"

// The family of a table with an effective-date extension: delete takes the
// key of the extension row; read, rewrite and write the extension record.
#define DECLARE_DATED_TABLE(name)                                                                       \
  int name##_handle(int kind, int instance);                                                            \
  int name##_findkey(char* key, int instance, char mode, int key_no);                                   \
  int name##_unlock(int instance);                                                                      \
  int name##_delete(int instance, const char* key);                                                     \
  int name##_read(void* record, int lock, int instance, char mode, int key_no, char* key, void* xstruct); \
  int name##_rewrite(void* record, int instance, void* xstruct);                                        \
  int name##_write(void* record, int instance, int write_flag, void* xstruct);

DECLARE_TABLE_FAMILY(rlad)  // 347
DECLARE_TABLE_FAMILY(rlav)  // 349
DECLARE_TABLE_FAMILY(rlda)  // 348
DECLARE_TABLE_FAMILY(rldv)  // 350
DECLARE_TABLE_FAMILY(rlcl)  // 400
DECLARE_TABLE_FAMILY(rlcp)  // 401
DECLARE_TABLE_FAMILY(rldp)  // 394
DECLARE_TABLE_FAMILY(rlfq)  // 402
DECLARE_TABLE_FAMILY(rlfp)  // 403
DECLARE_TABLE_FAMILY(rlid)  // 405
DECLARE_TABLE_FAMILY(rlig)  // 404
DECLARE_TABLE_FAMILY(rllc)  // 395
DECLARE_TABLE_FAMILY(rlri)  // 321
DECLARE_TABLE_FAMILY(rlrr)  // 322
DECLARE_TABLE_FAMILY(rlra)  // 396
DECLARE_TABLE_FAMILY(rlrs)  // 323
DECLARE_TABLE_FAMILY(rlrg)  // 324
DECLARE_TABLE_FAMILY(rlrt)  // 325
DECLARE_TABLE_FAMILY(rltd)  // 326
DECLARE_DATED_TABLE(rlth)  // 327
DECLARE_DATED_TABLE(rlta)  // 368
DECLARE_TABLE_FAMILY(rlar)  // 388
DECLARE_TABLE_FAMILY(rlun)  // 328
DECLARE_TABLE_FAMILY(rlrp)  // 369
DECLARE_TABLE_FAMILY(rlpp)  // 370
DECLARE_TABLE_FAMILY(rlgr)  // 371
DECLARE_TABLE_FAMILY(rlgp)  // 372
DECLARE_TABLE_FAMILY(rltr)  // 373
DECLARE_TABLE_FAMILY(rltp)  // 374
DECLARE_TABLE_FAMILY(rlcr)  // 375
DECLARE_TABLE_FAMILY(rlcs)  // 376
DECLARE_TABLE_FAMILY(rlbj)  // 377
DECLARE_TABLE_FAMILY(rlbg)  // 378
DECLARE_TABLE_FAMILY(rlbt)  // 379
DECLARE_TABLE_FAMILY(rlbc)  // 380
DECLARE_TABLE_FAMILY(rlsm)  // 666
DECLARE_TABLE_FAMILY(rlup)  // 668
DECLARE_TABLE_FAMILY(rlur)  // 667

// rljx.m (847): read, findkey and delete only.
int rljx_delete(int instance);
int rljx_findkey(char* key, int instance, char mode, int key_no);
int rljx_read(void* record, int lock, int instance, char mode, int key_no, char* key);

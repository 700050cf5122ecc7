// The access families of the project tables, the global copy of the project
// table (prefix prpj_global, file 596 in "GLOBALDD") and the two ledger link
// tables: seven routines each, named after the table. The reads, rewrites and
// writes of prco, prer, prpj, prpj_global, prpt, prtr, prar and prcog select
// every active extension table first; prsx keeps its rows in the SQL layout
// when the company's data lie in SQL (src/tables/projects/prsx_layout.h).
#pragma once

#include "src/tables/table_family.h"

DECLARE_TABLE_FAMILY(prad)
DECLARE_TABLE_FAMILY(prav)
DECLARE_TABLE_FAMILY(prda)
DECLARE_TABLE_FAMILY(prdv)
DECLARE_TABLE_FAMILY(prco)
DECLARE_TABLE_FAMILY(prbt)
DECLARE_TABLE_FAMILY(prbd)
DECLARE_TABLE_FAMILY(prbl)
DECLARE_TABLE_FAMILY(prbc)
DECLARE_TABLE_FAMILY(prbx)
DECLARE_TABLE_FAMILY(prbh)
DECLARE_TABLE_FAMILY(prer)
DECLARE_TABLE_FAMILY(preg)
DECLARE_TABLE_FAMILY(prig)
DECLARE_TABLE_FAMILY(prid)
DECLARE_TABLE_FAMILY(prnp)
DECLARE_TABLE_FAMILY(prpj)
DECLARE_TABLE_FAMILY(prpj_global)
DECLARE_TABLE_FAMILY(prpt)
DECLARE_TABLE_FAMILY(prsh)
DECLARE_TABLE_FAMILY(prsc)
DECLARE_TABLE_FAMILY(prts)
DECLARE_TABLE_FAMILY(prtv)
DECLARE_TABLE_FAMILY(prvt)
DECLARE_TABLE_FAMILY(prjx)
DECLARE_TABLE_FAMILY(prsx)
DECLARE_TABLE_FAMILY(prja)
DECLARE_TABLE_FAMILY(prpi)
DECLARE_TABLE_FAMILY(prih)
DECLARE_TABLE_FAMILY(prsi)
DECLARE_TABLE_FAMILY(prcb)
DECLARE_TABLE_FAMILY(prtr)
DECLARE_TABLE_FAMILY(prar)
DECLARE_TABLE_FAMILY(prsj)
DECLARE_TABLE_FAMILY(prsg)
DECLARE_TABLE_FAMILY(prst)
DECLARE_TABLE_FAMILY(prse)
DECLARE_TABLE_FAMILY(prbj)
DECLARE_TABLE_FAMILY(prbg)
DECLARE_TABLE_FAMILY(prbs)
DECLARE_TABLE_FAMILY(prbe)
DECLARE_TABLE_FAMILY(prbo)
DECLARE_TABLE_FAMILY(prcog)
DECLARE_TABLE_FAMILY(prseg)
DECLARE_TABLE_FAMILY(prsgg)
DECLARE_TABLE_FAMILY(prsjg)
DECLARE_TABLE_FAMILY(prstg)
DECLARE_TABLE_FAMILY(prus)
DECLARE_TABLE_FAMILY(prusg)
DECLARE_TABLE_FAMILY(prusp)
DECLARE_TABLE_FAMILY(pruspa)
DECLARE_TABLE_FAMILY(prgp)
DECLARE_TABLE_FAMILY(prgpa)
DECLARE_TABLE_FAMILY(prpja)
DECLARE_TABLE_FAMILY(prcpj)
DECLARE_TABLE_FAMILY(prspj)
DECLARE_TABLE_FAMILY(plsuppu)
DECLARE_TABLE_FAMILY(slcustz)
DECLARE_TABLE_FAMILY(prpjx2)

// The extension forms of prbh.m, which select its extension table prbhx.m
// (file 1138) alone and take the instance's handle.
int prbh_deletex(int instance, const char* key);
int prbh_readx(void* record, void* xstruct, int lock, int instance, char mode, int key_no, char* key);
int prbh_rewritex(void* record, void* xstruct, int instance);
int prbh_writex(void* record, void* xstruct, int instance, int write_flag);


// Upkeep of the alternative BOM and route tables for their maintenance
// programs: deleting an alternative BOM with its lines and their circuit
// references, clearing a route's detail rows, and counting the
// cross-references of a route.
#pragma once

#include <cstddef>

// Erases every row of the detail table (rows of row_bytes, key 1 leading
// with the 22-character route key) that belongs to the route. False when a
// row could not be read or erased (the rows not reached stay).
bool route_detail_clear(int handle, const char* route_key, std::size_t row_bytes);

// The plain (start 999999) and the dated cross-references of a route
// (wsaltrx.m), and the BOM cross-references naming it as default route.
int route_plain_alt_count(const char* route_key);
int route_superseding_count(const char* route_key);
int bom_default_route_count(const char* route_key);

// Erases the alternative's header and then its lines, each with its
// circuit references; -1 once all are erased. 0 when it has no header
// (nothing is erased) or when a row could not be read or erased: the
// deletion stops there and marks the caller's open transaction failed, so
// that no header goes without its lines. A row another user holds is
// retried after a short pause.
int bom_alternative_delete(int header_handle, int line_handle, int cctref_handle, const char* alternative_key);
// With "BMCCTREFS" "YES": erases the circuit references of the line
// ("%-22.22s%06.6d" of its BOM key and line number), retrying a held row
// after a short pause; false when one could not be erased (the caller's
// transaction then must not stand).
bool bom_cctrefs_delete(int cctref_handle, const void* bom_line);

#pragma pack(push, 1)
// A row of the BOM-line work file: every line of every master BOM ("M") and
// of every alternative BOM once for each finished assembly that uses it
// ("A"). Key 1 bytes 0-81 (kind, assembly, line key, component, line type and
// alternative), key 2 the component (22 bytes at 34).
struct bm_alt_work_rec {
  char kind;
  char assembly[22];
  char line_key[10];
  char key_end;
  char component[24];
  char line_type[2];
  char alternative[22];
  char row_end[2];
};
#pragma pack(pop)
static_assert(sizeof(bm_alt_work_rec) == 84);

// Mode 1 creates the work file ("mr%05d.t" in the work directory), opens it
// into *handle and fills it; mode 2 opens the file of the earlier mode 1
// again; mode 0 closes and drops it. The statuses of the creation and the
// open are left in the status code.
void bm_alt_work_file(int* handle, int mode);
void bm_alt_work_fill(int handle);

// Copies a route under a new key: the header (rewritten when *exists is
// set, else written; read back under lock, *exists then -1) and its detail
// rows, the new key's old detail rows erased first. The handles are the
// target tables'; the master flag chooses master or alternative source
// tables. With DA0553 the operations' subcontract details go with them.
// 1 when every row was copied, 0 when a write failed (the caller's
// transaction is then marked failed).
int route_copy(const char* new_key, const char* old_key, void* header, const void* source_header, int* exists,
               int header_handle, int operation_handle, int e_handle, int m_handle, int t_handle, int master);

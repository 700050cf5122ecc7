// The stock audit trail in either of its layouts: one table of whole rows,
// or (system key "STAUDITNT" "CONVERTED") a header table and a supplement
// table, hidden from callers behind one access routine.
#pragma once

#include <cstddef>

#include "src/stock/history/stock_audit_settings.h"

inline constexpr int stkaud_file = 64;
inline constexpr int stkaudt_file = 518;  // extension: the transaction time
inline constexpr int stkaudh_file = 648;
inline constexpr int stkauds_file = 649;

inline constexpr int stock_audit_row_size = 2459;
inline constexpr int stock_audit_header_size = 1902;
inline constexpr int stock_audit_extension_size = 401;
inline constexpr int stock_audit_key_length = 10;

#pragma pack(push, 1)
// An audit row as callers see it; its content belongs to the programs that
// keep the trail.
struct stkaud_rec {
  char key[11];  // key 1: the first 10 bytes
  char content[stock_audit_row_size - 11];
};
// The bytes of an audit row from 1902 on, under the row's key text.
struct stkauds_rec {
  char key[12];
  char supplement[stock_audit_row_size - stock_audit_header_size];
};
#pragma pack(pop)
static_assert(sizeof(stkaud_rec) == 2459);
static_assert(sizeof(stkauds_rec) == 569);
static_assert(offsetof(stkauds_rec, supplement) == 12);

// Operations of StockAuditAccess.
namespace stock_audit_op {
inline constexpr int write_x = 1;
inline constexpr int write = 2;
inline constexpr int read_x = 3;
inline constexpr int read = 4;
inline constexpr int read_next = 5;
inline constexpr int read_next_x = 6;
inline constexpr int rewrite = 7;
inline constexpr int rewrite_x = 8;
inline constexpr int read_previous_x = 9;
inline constexpr int erase_x = 10;
}  // namespace stock_audit_op

// One operation on the trail through the audit table's handle (the header
// table's in the split layout), with the extension record for the "_x"
// operations. In the split layout a read fills the row only when header and
// supplement were both found. The status, also in the status code; an
// unknown operation ends the run ("invalid_audit_type").
int StockAuditAccess(int operation, int handle, char* key, int lock, void* row, void* extension);
// Creates the split tables in the stock data directory where they are not
// there, and marks the trail converted. A trail already converted is left
// as it is. 1 when prepared, 0 when already converted, -1 on a failure.
int PrepareSplitStockAudit(const char* directory);
// Opens the audit table of the layout in use in the directory: the handle,
// or the negative status.
int OpenStockAudit(const char* directory, int mode);

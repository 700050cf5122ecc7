// The supplier family, and the purchase-ledger cash family with its scan by
// key prefix.
#include "src/tables/purchase_ledger_tables.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/purchasing/supplier_table.h"
#include "src/tables/prefix_scan.h"
#include "src/tables/cash_book/purchase_cash_layout.h"
#include "src/tables/read_modes.h"

// Serves the supplier table through the standard family and the cash table through its own
// plcash_A routines. A cash read turns the mode letter into a table index, calls the routine found
// there and judges success by the status code. The prefix scan is built on this: it starts with
// plcash_findkey and steps with plcash_read, keeping its state in one object shared by all
// callers, so a start must come before the first next.
DEFINE_TABLE_FAMILY(plsupp, plsupp_file, none)
DEFINE_TABLE_HANDLES(plcash, plcash_file)

namespace {

using CashRead = int (*)(int handle, char* key, int key_no, int lock, void* record);

// By platform mode number: D 1, N 2, P 3, F 4, L 5.
constexpr CashRead cash_reads[] = {nullptr, plcash_AReadKeyD, plcash_AReadKeyN, plcash_AReadKeyP,
                                   plcash_AReadKeyF, plcash_AReadKeyL};

int purchase_ledger_tables_succeeded() { return *Geterrcode() >= 0 ? 1 : 0; }

// The static object is built on first use and keeps its state between calls.
PrefixScan& cash_scan() {
  static PrefixScan scan;
  return scan;
}

constexpr int cash_prefix_width = 6;

}  // namespace

int plcash_read(void* record, int lock, int instance, char mode, int key_no, char* key) {
  const int number = checked_read_mode(mode);
  if (number == 0) return 0;
  // Slot 0 holds a null pointer, so the test above must come first. The routine's return value is
  // dropped.
  cash_reads[number](FileHandle(plcash_file, instance), key, key_no, lock, record);
  return purchase_ledger_tables_succeeded();
}

int plcash_findkey(char* key, int instance, char mode, int key_no) {
  plcash_rec scratch;
  return plcash_read(&scratch, 0, instance, mode, key_no, key);
}

int plcash_rewrite(void* record, int instance) {
  plcash_ARewrite(FileHandle(plcash_file, instance), record);
  return purchase_ledger_tables_succeeded();
}

int plcash_write(void* record, int instance) {
  plcash_AWrite(FileHandle(plcash_file, instance), record);
  return purchase_ledger_tables_succeeded();
}

int plcash_first_of_prefix(const char* key, int lock, int instance) {
  return cash_scan().start(plcash_findkey, key, cash_prefix_width, lock, instance);
}

int plcash_next_of_prefix(void* record) { return cash_scan().next(plcash_read, record); }

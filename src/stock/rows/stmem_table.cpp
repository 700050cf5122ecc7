// The dictionary definitions of stmem.m and bmmem.m: the memo rows of stock
// and production issues, keyed by queue key and counter.
#include "src/stock/rows/stmem_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

dictionary::TableDefinition memo_definition(int file, const char* name, const char* table, const char* directory_key,
                                            const char* description) {
  return {file, name, table, directory_key, description, 'S', sizeof(stmem_rec),
          {{"queue_key", 1, offsetof(stmem_rec, queue_key), 28},
           {"counter", 1, offsetof(stmem_rec, counter), 6},
           {"account", 1, offsetof(stmem_rec, account), 11},
           {"reference", 1, offsetof(stmem_rec, reference), 15},
           {"memo_text", 1, offsetof(stmem_rec, memo_text), 11},
           {"lot_no", 1, offsetof(stmem_rec, lot_no), 11},
           {"movement_date", 1, offsetof(stmem_rec, movement_date), 9},
           {"batch", 1, offsetof(stmem_rec, batch), 9},
           {"serial_no", 1, offsetof(stmem_rec, serial_no), 21},
           {"quantity", 5, offsetof(stmem_rec, quantity), 8}},
          {{"stmem_key", {"queue_key", "counter"}, true}, {"stmem_reference", {"reference"}, false}},
          {}};
}

const dictionary::Registration stmem_definition(
    memo_definition(stmem_file, "stmem", stmem_table, stmem_directory_key, "Stock memo allocations"));
const dictionary::Registration bmmem_definition(
    memo_definition(bmmem_file, "bmmem", bmmem_table, "BMFILESDD", "Production memo allocations"));

}  // namespace

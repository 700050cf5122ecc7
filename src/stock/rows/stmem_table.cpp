// The dictionary definitions of stmem.m and bmmem.m: the memo rows of stock
// and production issues, keyed by queue key and counter.
#include "src/stock/rows/stmem_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Defines the memo tables of stock and production through one function, as their rows have the
// same layout. A row ties an issued quantity to the queue record it came from and to the document
// it was issued for, and the two keys serve these two directions.
dictionary::TableDefinition memo_definition(int file, const char* name, const char* table, const char* directory_key,
                                            const char* description) {
  // The counter tells apart several issues from one queue record. The reference key is not marked
  // like the first, since one document may draw on several queue records.
  return {file, name, table, directory_key, description, 'S', sizeof(stmem_rec),
          {DICTIONARY_FIELD("queue_key", 1, stmem_rec, queue_key),
           DICTIONARY_FIELD("counter", 1, stmem_rec, counter),
           DICTIONARY_FIELD("account", 1, stmem_rec, account),
           DICTIONARY_FIELD("reference", 1, stmem_rec, reference),
           DICTIONARY_FIELD("memo_text", 1, stmem_rec, memo_text),
           DICTIONARY_FIELD("lot_no", 1, stmem_rec, lot_no),
           DICTIONARY_FIELD("movement_date", 1, stmem_rec, movement_date),
           DICTIONARY_FIELD("batch", 1, stmem_rec, batch),
           DICTIONARY_FIELD("serial_no", 1, stmem_rec, serial_no),
           DICTIONARY_FIELD("quantity", 5, stmem_rec, quantity)},
          {{"stmem_key", {"queue_key", "counter"}, true}, {"stmem_reference", {"reference"}, false}},
          {}};
}

const dictionary::Registration stmem_definition(
    memo_definition(stmem_file, "stmem", stmem_table, stmem_directory_key, "Stock memo allocations"));
// Its key names stay "stmem_key" and "stmem_reference", because they are fixed in the shared
// function and not made from the table name.
const dictionary::Registration bmmem_definition(
    memo_definition(bmmem_file, "bmmem", bmmem_table, "BMFILESDD", "Production memo allocations"));

}  // namespace

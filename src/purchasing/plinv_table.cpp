// The dictionary definition of the purchase-ledger invoice batch rows.
#include "src/purchasing/plinv_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the invoice batch columns at start-up, taking places and record size from the packed
// struct, so a layout change there changes how stored rows are read. The one key joins batch,
// supplier, invoice and row number in that order, which keeps a batch's rows together. The posted
// and selection flags have no column here.
const dictionary::Registration plinv_definition({
    plinv_file, "plinv", "plinv.m", "PLFILESDD", "Purchase-ledger invoice batches", 'S', sizeof(plinv_rec),
    {DICTIONARY_FIELD("batch", 1, plinv_rec, batch),
     DICTIONARY_FIELD("supplier", 1, plinv_rec, supplier),
     DICTIONARY_FIELD("invoice", 1, plinv_rec, invoice),
     DICTIONARY_FIELD("row_number", 1, plinv_rec, row_number),
     DICTIONARY_FIELD("reference", 1, plinv_rec, reference),
     DICTIONARY_FIELD("invoice_date", 1, plinv_rec, invoice_date),
     DICTIONARY_FIELD("currency", 1, plinv_rec, currency),
     DICTIONARY_FIELD("rate", 5, plinv_rec, rate),
     DICTIONARY_FIELD("first_amount", 5, plinv_rec, first_amount),
     DICTIONARY_FIELD("second_amount", 5, plinv_rec, second_amount),
     DICTIONARY_FIELD("slot_type", 1, plinv_rec, slot_type)},
    {{"plinv_key", {"batch", "supplier", "invoice", "row_number"}, true}},
    {}});

}  // namespace

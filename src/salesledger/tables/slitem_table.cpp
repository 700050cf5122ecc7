// The dictionary definition of slitem.m: ledger items by account and reference.
#include "src/salesledger/tables/slitem_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration slitem_definition({
    slitem_file_no, "slitem", slitem_table, slitem_directory_key, "Sales ledger items", 'S',
    sizeof(slitem_rec),
    {{"account", 1, offsetof(slitem_rec, account), 8},
     {"reference", 1, offsetof(slitem_rec, reference), 10},
     {"invoice_date", 1, offsetof(slitem_rec, invoice_date), 10},
     {"due_date", 1, offsetof(slitem_rec, due_date), 10},
     {"item_type", 1, offsetof(slitem_rec, item_type), 4},
     {"amount", 5, offsetof(slitem_rec, amount), 8},
     {"original_amount", 5, offsetof(slitem_rec, original_amount), 8},
     {"outstanding_amount", 5, offsetof(slitem_rec, outstanding_amount), 8},
     {"settlement_discount", 5, offsetof(slitem_rec, settlement_discount), 8},
     {"open_indicator", 1, offsetof(slitem_rec, open_indicator), 2}},
    {{"slitem_key", {"account", "reference"}, true}},
    {}});

}  // namespace

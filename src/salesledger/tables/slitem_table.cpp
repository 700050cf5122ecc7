// The dictionary definition of slitem.m: ledger items by account and reference.
#include "src/salesledger/tables/slitem_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the ledger items at static initialisation under one key of account and reference.
// These are the record's first 8+10 = 18 bytes; the two bytes of key_end that follow belong to no
// column. The columns are a selection of the members, while the size given is that of the whole
// slitem_rec, 443 bytes, without the 187-byte extension record.
const dictionary::Registration slitem_definition({
    slitem_file_no, "slitem", slitem_table, slitem_directory_key, "Sales ledger items", 'S',
    sizeof(slitem_rec),
    {DICTIONARY_FIELD("account", 1, slitem_rec, account),
     DICTIONARY_FIELD("reference", 1, slitem_rec, reference),
     DICTIONARY_FIELD("invoice_date", 1, slitem_rec, invoice_date),
     DICTIONARY_FIELD("due_date", 1, slitem_rec, due_date),
     DICTIONARY_FIELD("item_type", 1, slitem_rec, item_type),
     DICTIONARY_FIELD("base_value", 5, slitem_rec, base_value),
     DICTIONARY_FIELD("amount", 5, slitem_rec, amount),
     DICTIONARY_FIELD("original_amount", 5, slitem_rec, original_amount),
     DICTIONARY_FIELD("outstanding_amount", 5, slitem_rec, outstanding_amount),
     DICTIONARY_FIELD("settlement_discount", 5, slitem_rec, settlement_discount),
     DICTIONARY_FIELD("open_indicator", 1, slitem_rec, open_indicator),
     DICTIONARY_FIELD("currency", 1, slitem_rec, currency)},
    {{"slitem_key", {"account", "reference"}, true}},
    {}});

}  // namespace

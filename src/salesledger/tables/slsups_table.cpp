// The dictionary definition of slsups.m: customers' own supersessions.
#include "src/salesledger/tables/slsups_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers slsups_rec through a static object, so no call is needed. Customer, warehouse and
// product form one field, the table's only key; a change to the struct's fields must be repeated
// in this list.
const dictionary::Registration slsups_definition({
    slsups_file, "slsups", slsups_table, slsups_directory_key, "Customer supersessions", 'S',
    sizeof(slsups_rec),
    {DICTIONARY_FIELD_CHARS("customer_stock_key", 1, slsups_rec, key),
     DICTIONARY_FIELD("superseding_key", 1, slsups_rec, superseding_key),
     DICTIONARY_FIELD("first_day", 3, slsups_rec, first_day),
     DICTIONARY_FIELD("last_day", 3, slsups_rec, last_day)},
    {{"slsups_key", {"customer_stock_key"}, true}},
    {}});

}  // namespace

// The dictionary definition of slsups.m: customers' own supersessions.
#include "src/salesledger/tables/slsups_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration slsups_definition({
    slsups_file, "slsups", slsups_table, slsups_directory_key, "Customer supersessions", 'S',
    sizeof(slsups_rec),
    {{"customer_stock_key", 1, offsetof(slsups_rec, key), 30},
     {"superseding_key", 1, offsetof(slsups_rec, superseding_key), 24},
     {"first_day", 3, offsetof(slsups_rec, first_day), 4},
     {"last_day", 3, offsetof(slsups_rec, last_day), 4}},
    {{"slsups_key", {"customer_stock_key"}, true}},
    {}});

}  // namespace

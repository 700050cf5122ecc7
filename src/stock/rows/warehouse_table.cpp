// Dictionary definition of the warehouse table.
#include "src/stock/rows/warehouse_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers stkwh.m with the two-character warehouse code as its one key; the field's third byte
// is a column of its own, so it stays out of the key.
const dictionary::Registration stkwh_table({stkwh_file, "stkwh", "stkwh.m", "STFILESDD", "Warehouses", 'S',
                                            int(stkwh_size),
                                            {{"warehouse", 1, 0, 2}, {"warehouse_end", 1, 2, 1}},
                                            {{"stkwh_key", {"warehouse"}, true}},
                                            {}});

}  // namespace

// Dictionary definitions of sthier.m and stpgcon.m.
#include "src/stock/rows/product_group_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration sthier_definition(hierarchy_table(sthier_file, "sthier", "STFILESDD",
                                                                  "Product hierarchy"));

const dictionary::Registration stpgcon_definition({
    stpgcon_file, "stpgcon", "stpgcon.m", "STFILESDD", "Product group levels", 'S', sizeof(stpgcon_rec),
    {{"group_level", 1, offsetof(stpgcon_rec, group_level), 1},
     {"hierarchy", 1, offsetof(stpgcon_rec, hierarchy), 2}},
    {{"stpgcon_key", {"group_level"}, true}},
    {}});

}  // namespace

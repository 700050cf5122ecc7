// Dictionary definitions of sthier.m and stpgcon.m.
#include "src/stock/product_group_tables.h"

#include "platform/core/dictionary.h"

namespace {

// Registers two table layouts when the program's static objects are constructed; offsets follow
// the record structs, but the lengths are written out, so a resized field must be changed here
// too.
const dictionary::Registration sthier_definition({
    sthier_file, "sthier", "sthier.m", "STFILESDD", "Product hierarchy", 'S', sizeof(hierarchy_rec),
    {{"parent", 1, offsetof(hierarchy_rec, parent), 10},
     {"code", 1, offsetof(hierarchy_rec, code), 10},
     {"description", 1, offsetof(hierarchy_rec, description), 21}},
    {{"sthier_key", {"parent", "code"}, true}, {"sthier_code", {"code"}, false}},
    {}});

// Keyed by the one-character level, so a level leads directly to its hierarchy code.
const dictionary::Registration stpgcon_definition({
    stpgcon_file, "stpgcon", "stpgcon.m", "STFILESDD", "Product group levels", 'S', sizeof(stpgcon_rec),
    {{"group_level", 1, offsetof(stpgcon_rec, group_level), 1},
     {"hierarchy", 1, offsetof(stpgcon_rec, hierarchy), 2}},
    {{"stpgcon_key", {"group_level"}, true}},
    {}});

}  // namespace

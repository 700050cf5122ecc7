// Dictionary definition of the bill-of-materials headers.
#include "src/mrp/bmassh_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration bmassh_definition({
    bmassh_file, "bmassh", "bmassh.m", "BMFILESDD", "Assembly headers", 'S', sizeof(bmassh_rec),
    {{"assembly_key", 1, 0, 22}, {"alpha_code", 1, 24, 12}, {"units", 1, 36, 12}, {"phantom", 1, 48, 2},
     {"description", 1, 50, 42}, {"qty_decimals", 1, 300, 1}, {"reject_percentage", 5, 336, 8, 2}},
    {{"bmassh_key", {"assembly_key"}, true}},
    {}});

}  // namespace

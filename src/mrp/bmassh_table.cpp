// Dictionary definition of the bill-of-materials headers.
#include "src/mrp/bmassh_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Makes the assembly header row known to the dictionary by constructing a constant at namespace
// scope, with no function to call. It names seven fields of bmassh_rec and one key, the assembly
// key; the drawing and revision fields are reached through the struct only.
const dictionary::Registration bmassh_definition({
    bmassh_file, "bmassh", "bmassh.m", "BMFILESDD", "Assembly headers", 'S', sizeof(bmassh_rec),
    {DICTIONARY_FIELD("assembly_key", 1, bmassh_rec, assembly_key), DICTIONARY_FIELD("alpha_code", 1, bmassh_rec, alpha_code), DICTIONARY_FIELD("units", 1, bmassh_rec, units), DICTIONARY_FIELD("phantom", 1, bmassh_rec, phantom),
     DICTIONARY_FIELD("description", 1, bmassh_rec, description), DICTIONARY_FIELD("qty_decimals", 1, bmassh_rec, qty_decimals), DICTIONARY_FIELD("reject_percentage", 5, bmassh_rec, reject_percentage, 2)},
    {{"bmassh_key", {"assembly_key"}, true}},
    {}});

}  // namespace

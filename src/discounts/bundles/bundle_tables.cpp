// Dictionary definition of the assembly rows bundles are exploded from.
#include "src/discounts/bundles/bundle_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the 268-byte assembly row with the dictionary during static initialisation. The key is
// declared as one 32-character field at offset 0, covering bundle, slot, alternative and date, so
// those leading members must keep their order and widths.
const dictionary::Registration bmassd_table({
    bmassd_file, "bmassd", "bmassd.m", "BMFILESDD", "Assembly details", 'S', 268,
    {{"assembly_key", 1, 0, 32}, DICTIONARY_FIELD("component", 1, bmassd_rec, component), DICTIONARY_FIELD("unit", 1, bmassd_rec, unit), DICTIONARY_FIELD("component_type", 1, bmassd_rec, component_type),
     DICTIONARY_FIELD("description", 1, bmassd_rec, description), DICTIONARY_FIELD("qty_decimals", 1, bmassd_rec, qty_decimals), DICTIONARY_FIELD("qty_per_bundle", 5, bmassd_rec, qty_per_bundle, 5),
     DICTIONARY_FIELD("line_number", 3, bmassd_rec, line_number)},
    {{"bmassd_key", {"assembly_key"}, true}},
    {}});

}  // namespace

// Dictionary definition of the assembly rows bundles are exploded from.
#include "src/discounts/bundles/bundle_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration bmassd_table({
    bmassd_file, "bmassd", "bmassd.m", "BMFILESDD", "Assembly details", 'S', 268,
    {{"assembly_key", 1, 0, 32}, {"component", 1, 34, 23}, {"unit", 1, 58, 12}, {"component_type", 1, 70, 2},
     {"description", 1, 72, 42}, {"qty_decimals", 1, 130, 1}, {"qty_per_bundle", 5, 176, 8, 5}},
    {{"bmassd_key", {"assembly_key"}, true}},
    {}});

}  // namespace

// Dictionary definitions of the unit and general conversion tables.
#include "src/common/units/unit_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registered during static initialisation. Each field gives its offset and length, which must
// agree with unit_rec: no_of_decs starts at 52, and 104 is the size of the record.
const dictionary::Registration stunitd_table({
    stunitd_file, "stunitd", "stunitd.m", "STFILESDD", "Units of measure", 'S', 104,
    {{"unit_code", 1, 0, 7}, {"description", 1, 8, 11}, {"long_description", 1, 20, 31},
     {"no_of_decs", 1, 52, 2}},
    {{"stunitd_key", {"unit_code"}, true}},
    {}});

// Bytes 24 to 73 have no field here, matching unused_24 in unit_conv_rec.
const dictionary::Registration stunitc_table({
    stunitc_file, "stunitc", "stunitc.m", "STFILESDD", "Unit conversions", 'S', 90,
    {{"conversion_key", 1, 0, 14}, {"factor", 5, 14, 8, 5}, {"method", 1, 22, 2},
     {"from_to_break", 5, 74, 8, 5}, {"to_from_break", 5, 82, 8, 5}},
    {{"stunitc_key", {"conversion_key"}, true}},
    {}});

// The method comes before the factor here, the reverse of stunitc, so the two layouts are not
// interchangeable.
const dictionary::Registration stunitp_table({
    stunitp_file, "stunitp", "stunitp.m", "STFILESDD", "Product unit conversions", 'S', 62,
    {{"conversion_key", 1, 0, 36}, {"method", 1, 36, 2}, {"factor", 5, 38, 8, 5},
     {"from_break", 5, 46, 8, 5}, {"to_break", 5, 54, 8, 5}},
    {{"stunitp_key", {"conversion_key"}, true}},
    {}});

}  // namespace

// The dictionary definition of mrcals.m.
#include "src/mrp/calendar/mrcals_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the mrcals.m row to the dictionary through a constant built at program start. Field
// places come from the members of mrcals_rec, and the one key is the whole year_key field.
const dictionary::Registration mrcals_definition({
    mrcals_file, "mrcals", "mrcals.m", "MRFILESDD", "MRP calendars", 'S', sizeof(mrcals_rec),
    {DICTIONARY_FIELD_CHARS("year_key", 1, mrcals_rec, year_key),
     DICTIONARY_FIELD("unused_15", 1, mrcals_rec, unused_15), DICTIONARY_FIELD("day_data", 1, mrcals_rec, day_data),
     DICTIONARY_FIELD("unused_1522", 1, mrcals_rec, unused_1522)},
    {{"mrcals_key", {"year_key"}, true}},
    {}});

}  // namespace

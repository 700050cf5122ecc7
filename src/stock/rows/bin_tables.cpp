// The dictionary definitions of the bin master and its index rows.
#include "src/stock/rows/bin_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the dictionary definitions of two tables: the bin rows, and the index rows that hold a
// bin's zone and its ready-made search keys. Both are file-level constants, so they are built by
// static initialisation and nothing in the file calls them. Columns take their place from the
// packed structs in the header, with type 1 for text and 5 for the one double. The two tables meet
// on warehouse and bin.
const dictionary::Registration stkbin_definition({
    stkbin_file, "stkbin", "stkbin.m", "STFILESDD", "Bins of a warehouse", 'S', sizeof(stkbin_rec),
    {DICTIONARY_FIELD("warehouse", 1, stkbin_rec, warehouse),
     DICTIONARY_FIELD_CHARS("bin", 1, stkbin_rec, bin),
     DICTIONARY_FIELD("status", 1, stkbin_rec, status),
     DICTIONARY_FIELD("priority", 1, stkbin_rec, priority),
     DICTIONARY_FIELD("alpha_code", 1, stkbin_rec, alpha_code),
     DICTIONARY_FIELD("description", 1, stkbin_rec, description),
     DICTIONARY_FIELD("analysis_a", 1, stkbin_rec, analysis_a),
     DICTIONARY_FIELD("analysis_b", 1, stkbin_rec, analysis_b),
     DICTIONARY_FIELD("analysis_c", 1, stkbin_rec, analysis_c),
     DICTIONARY_FIELD("volume_unit", 1, stkbin_rec, volume_unit),
     DICTIONARY_FIELD("volume", 5, stkbin_rec, volume)},
    {{"stkbin_key", {"warehouse", "bin"}, true},
     {"stkbin_status", {"status", "priority"}, false},
     {"stkbin_alpha", {"alpha_code"}, false}},
    {}});

// The bin key is described by hand because 12 of its 14 bytes count: 2 of warehouse and 10 of bin,
// the same text as key 1 of the bin row.
const dictionary::Registration stkbinx1_definition({
    stkbinx1_file, "stkbinx1", "stkbinx1.m", "STFILESDD", "Bin index rows", 'S', sizeof(stkbinx1_rec),
    {{"bin_key", 1, offsetof(stkbinx1_rec, bin_key), 12},
     DICTIONARY_FIELD("priority_key", 1, stkbinx1_rec, priority_key),
     DICTIONARY_FIELD("zone_key", 1, stkbinx1_rec, zone_key),
     DICTIONARY_FIELD("zone", 1, stkbinx1_rec, zone)},
    {{"stkbinx1_key", {"bin_key"}, true}},
    {}});

}  // namespace

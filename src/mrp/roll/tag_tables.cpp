// The dictionary definition of the planned records' tags.
#include "src/mrp/roll/tag_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the layout of a tag row with the dictionary when the program starts. Offsets and row
// size come from mrtags_rec itself, so they follow the struct; the key begins with record_number,
// which lets mr_tag_list_load find a record's tags by six characters.
const dictionary::Registration mrtags_definition({
    mrtags_file, "mrtags", "mrtags.m", "MRFILESDD", "MRP planned-record tags", 'S', sizeof(mrtags_rec),
    {{"record_number", 1, offsetof(mrtags_rec, record_number), 6},
     {"order_number", 1, offsetof(mrtags_rec, order_number), 10},
     {"line_or_date", 1, offsetof(mrtags_rec, line_or_date), 6},
     {"tag_sequence", 1, offsetof(mrtags_rec, tag_sequence), 8},
     {"quantity", 5, offsetof(mrtags_rec, quantity), 8, 4},
     {"tag_type", 1, offsetof(mrtags_rec, tag_type), 2},
     {"text", 1, offsetof(mrtags_rec, text), 36}},
    {{"mrtags_key", {"record_number", "order_number", "line_or_date", "tag_sequence"}, true}},
    {}});

}  // namespace

// The dictionary definition of slxref.m: item cross-references by owner.
#include "src/salesledger/slxref_table.h"

#include "platform/core/dictionary.h"

namespace {

// Registers the layout and owner key of the cross-reference rows while the program's static
// objects are built. Offsets and row size follow slxref_rec, but the field widths are written out,
// so a resized member needs its width changed here too.
const dictionary::Registration slxref_definition({
    slxref_file_no, "slxref", slxref_table, "SLFILESDD", "Sales ledger item cross-references", 'S',
    sizeof(slxref_rec),
    {{"owner", 1, offsetof(slxref_rec, owner), 18},
     {"settled_item", 1, offsetof(slxref_rec, settled_item), 12},
     {"xref_date", 1, offsetof(slxref_rec, date), 10},
     {"amount", 5, offsetof(slxref_rec, amount), 8},
     {"reference", 1, offsetof(slxref_rec, reference), 12},
     {"item_type", 1, offsetof(slxref_rec, item_type), 4},
     {"currency", 1, offsetof(slxref_rec, currency), 4},
     {"posting_date", 1, offsetof(slxref_rec, posting_date), 9}},
    {{"slxref_owner", {"owner"}, false}},
    {}});

}  // namespace

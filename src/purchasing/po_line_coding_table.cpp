// Dictionary definition of the purchase-order line coding rows.
#include "src/purchasing/po_line_coding_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Key 2 is the project alone; a project's rows follow each other in the
// order they were written.
const dictionary::Registration ponlext_definition({
    ponlext_file, "ponlext", "ponlext.m", "POFILESDD", "Purchase-order line coding", 'S', sizeof(ponlext_rec),
    {DICTIONARY_FIELD("type", 1, ponlext_rec, type),
     DICTIONARY_FIELD("reference", 1, ponlext_rec, reference),
     DICTIONARY_FIELD_CHARS("project", 1, ponlext_rec, project),
     DICTIONARY_FIELD_CHARS("exprev", 1, ponlext_rec, exprev),
     DICTIONARY_FIELD_CHARS("period", 1, ponlext_rec, period)},
    {{"ponlext_key", {"type", "reference"}, true}, {"ponlext_project", {"project"}, false}},
    {}});

}  // namespace

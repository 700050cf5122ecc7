// Dictionary definition of the purchase-order line coding rows.
#include "src/purchasing/po_line_coding_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Key 2 is the project alone; a project's rows follow each other in the
// order they were written.
const dictionary::Registration ponlext_definition({
    ponlext_file, "ponlext", "ponlext.m", "POFILESDD", "Purchase-order line coding", 'S', sizeof(ponlext_rec),
    {{"type", 1, offsetof(ponlext_rec, type), 1},
     {"reference", 1, offsetof(ponlext_rec, reference), 29},
     {"project", 1, offsetof(ponlext_rec, project), 20},
     {"exprev", 1, offsetof(ponlext_rec, exprev), 20},
     {"period", 1, offsetof(ponlext_rec, period), 4}},
    {{"ponlext_key", {"type", "reference"}, true}, {"ponlext_project", {"project"}, false}},
    {}});

}  // namespace

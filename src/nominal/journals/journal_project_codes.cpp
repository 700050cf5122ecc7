// The definition of the project codes of journal lines.
#include "src/nominal/journals/journal_project_codes.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Constructed during static initialisation, so no call here registers the table. Project and
// expense are each one field of 651 bytes (31 slots of 21), so slot i starts i * 21 bytes in.
const dictionary::Registration prjx_definition({
    prjx_file, "prjx", "prjx.m", "NLFILESDD", "Project codes of journal lines", 'S', sizeof(prjx_rec),
    {DICTIONARY_FIELD_CHARS("prjxkey_string", 1, prjx_rec, key),
     {"project", 1, offsetof(prjx_rec, project), sizeof prjx_rec::project},
     {"expense", 1, offsetof(prjx_rec, expense), sizeof prjx_rec::expense}},
    {{"prjx_key", {"prjxkey_string"}, true}},
    {}});

}  // namespace

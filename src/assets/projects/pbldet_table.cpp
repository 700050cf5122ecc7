// The definition of the project-BOM link detail rows.
#include "src/assets/projects/pbldet_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the link detail table while static objects are built, giving the dictionary its row
// size, the fields reachable by name and two keys: the link key, flagged true, and the project
// code, flagged false, which many rows can share.
const dictionary::Registration pbldet_definition({
    pbldet_file, "pbldet", "pbldet.m", "PBFILESDD", "Project-BOM link details", 'S', sizeof(pbldet_rec),
    {DICTIONARY_FIELD_CHARS("link_key", 1, pbldet_rec, link_key),
     DICTIONARY_FIELD_CHARS("status", 1, pbldet_rec, status),
     DICTIONARY_FIELD_CHARS("project_code", 1, pbldet_rec, project_code),
     DICTIONARY_FIELD_CHARS("reference", 1, pbldet_rec, reference),
     DICTIONARY_FIELD("committed_amount", 5, pbldet_rec, committed_amount),
     DICTIONARY_FIELD("quantity", 5, pbldet_rec, quantity)},
    {{"pbldet_key", {"link_key"}, true}, {"pbldet_project", {"project_code"}, false}},
    {}});

}  // namespace

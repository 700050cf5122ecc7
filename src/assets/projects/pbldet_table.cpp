// The definition of the project-BOM link detail rows.
#include "src/assets/projects/pbldet_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration pbldet_definition({
    pbldet_file, "pbldet", "pbldet.m", "PBFILESDD", "Project-BOM link details", 'S', sizeof(pbldet_rec),
    {{"link_key", 1, offsetof(pbldet_rec, link_key), 12},
     {"status", 1, offsetof(pbldet_rec, status), 1},
     {"project_code", 1, offsetof(pbldet_rec, project_code), 20},
     {"reference", 1, offsetof(pbldet_rec, reference), 22},
     {"committed_amount", 5, offsetof(pbldet_rec, committed_amount), 8},
     {"quantity", 5, offsetof(pbldet_rec, quantity), 8}},
    {{"pbldet_key", {"link_key"}, true}, {"pbldet_project", {"project_code"}, false}},
    {}});

}  // namespace

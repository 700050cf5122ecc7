// The definition of the project-BOM link detail rows.
#include "src/assets/projects/pbldet_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration pbldet_definition({
    pbldet_file, "pbldet", "pbldet.m", "PBFILESDD", "Project-BOM link details", 'S', sizeof(pbldet_rec),
    {{"link_key", 1, offsetof(pbldet_rec, link_key), 12},
     {"to_version", 1, offsetof(pbldet_rec, to_version), 3},
     {"status", 1, offsetof(pbldet_rec, status), 1},
     {"project_code", 1, offsetof(pbldet_rec, project_code), 20},
     {"node_type", 1, offsetof(pbldet_rec, node_type), 1},
     {"reference", 1, offsetof(pbldet_rec, reference), 22},
     {"description", 1, offsetof(pbldet_rec, description), 40},
     {"exprev_code", 1, offsetof(pbldet_rec, exprev_code), 20},
     {"unit_code", 1, offsetof(pbldet_rec, unit_code), 10},
     {"planned_quantity", 5, offsetof(pbldet_rec, planned_quantity), 8},
     {"amount_0", 5, offsetof(pbldet_rec, amount_0), 8},
     {"actual_value", 5, offsetof(pbldet_rec, actual_value), 8},
     {"actual_quantity", 5, offsetof(pbldet_rec, actual_quantity), 8},
     {"committed_amount", 5, offsetof(pbldet_rec, committed_amount), 8},
     {"ordered_quantity", 5, offsetof(pbldet_rec, ordered_quantity), 8},
     {"quantity", 5, offsetof(pbldet_rec, quantity), 8}},
    {{"pbldet_key", {"link_key"}, true},
     {"pbldet_project", {"project_code"}, false},
     {"pbldet_reference", {"reference"}, false}},
    {}});

}  // namespace

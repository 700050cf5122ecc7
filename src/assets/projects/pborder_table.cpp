// The definition of the project-BOM order links.
#include "src/assets/projects/pborder_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration pborder_definition({
    pborder_file, "pborder", "pborder.m", "PBFILESDD", "Project-BOM order links", 'S', sizeof(pborder_rec),
    {{"link_key", 1, offsetof(pborder_rec, link_key), 12},
     {"reference", 1, offsetof(pborder_rec, reference), 10},
     {"type", 1, offsetof(pborder_rec, type), 2},
     {"line", 1, offsetof(pborder_rec, line), 4}},
    {{"pborder_key", {"link_key", "reference", "type", "line"}, true},
     {"pborder_reference", {"reference", "type", "line"}, false}},
    {}});

}  // namespace

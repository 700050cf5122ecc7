// The definition of the project-BOM order links.
#include "src/assets/projects/pborder_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the pborder_rec layout to the dictionary through a namespace-scope object built during
// static initialization. The first key spans all four fields; the second leaves out link_key, so
// it orders rows by reference, type and line.
const dictionary::Registration pborder_definition({
    pborder_file, "pborder", "pborder.m", "PBFILESDD", "Project-BOM order links", 'S', sizeof(pborder_rec),
    {DICTIONARY_FIELD("link_key", 1, pborder_rec, link_key),
     DICTIONARY_FIELD("reference", 1, pborder_rec, reference),
     DICTIONARY_FIELD("type", 1, pborder_rec, type),
     DICTIONARY_FIELD("line", 1, pborder_rec, line)},
    {{"pborder_key", {"link_key", "reference", "type", "line"}, true},
     {"pborder_reference", {"reference", "type", "line"}, false}},
    {}});

}  // namespace

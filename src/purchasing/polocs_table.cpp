// The dictionary definition of polocs.m.
#include "src/purchasing/polocs_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Adds polocs to the data dictionary while static objects are initialized, with location as its
// key; the 277 bytes between the two fields stay undescribed.
const dictionary::Registration polocs_definition({
    polocs_file, "polocs", "polocs.m", "POFILESDD", "Purchasing locations", 'S', sizeof(polocs_rec),
    {DICTIONARY_FIELD("location", 1, polocs_rec, location), DICTIONARY_FIELD("project", 1, polocs_rec, project)},
    {{"polocs_key", {"location"}, true}},
    {}});

}  // namespace

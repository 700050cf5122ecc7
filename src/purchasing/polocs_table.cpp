// The dictionary definition of polocs.m.
#include "src/purchasing/polocs_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration polocs_definition({
    polocs_file, "polocs", "polocs.m", "POFILESDD", "Purchasing locations", 'S', sizeof(polocs_rec),
    {{"location", 1, 0, 11}, {"project", 1, 288, 17}},
    {{"polocs_key", {"location"}, true}},
    {}});

}  // namespace

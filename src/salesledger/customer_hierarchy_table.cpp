// The dictionary definition of slcusths.m.
#include "src/salesledger/customer_hierarchy_table.h"

#include "platform/core/dictionary.h"

namespace {

// Registers the customer hierarchy table with the dictionary during static initialisation. Field
// offsets come from hierarchy_rec, while the lengths are written out here and must be kept in step
// with it.
const dictionary::Registration slcusths_definition({
    slcusths_file, "slcusths", "slcusths.m", "SLFILESDD", "Customer hierarchy", 'S', sizeof(hierarchy_rec),
    {{"parent", 1, offsetof(hierarchy_rec, parent), 10},
     {"code", 1, offsetof(hierarchy_rec, code), 10},
     {"description", 1, offsetof(hierarchy_rec, description), 21}},
    {{"slcusths_key", {"parent", "code"}, true}, {"slcusths_code", {"code"}, false}},
    {}});

}  // namespace

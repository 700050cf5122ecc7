// The dictionary definition of slcusths.m.
#include "src/salesledger/tables/customer_hierarchy_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the customer hierarchy table at program start; the shared hierarchy_table function
// supplies the definition from these names.
const dictionary::Registration slcusths_definition(hierarchy_table(slcusths_file, "slcusths", "SLFILESDD",
                                                                    "Customer hierarchy"));

}  // namespace

// Dictionary definitions of the order header and order line tables.
#pragma once

#include "platform/core/dictionary/dictionary.h"

extern const dictionary::TableDefinition ophead_definition;  // ophead.m, file 44
extern const dictionary::TableDefinition opdet_definition;   // opdet.m, file 45
extern const dictionary::TableDefinition opdetpr_definition; // opdetpr.m, file 381
extern const dictionary::TableDefinition opdeth_definition;  // opdeth.m, file 626

// Dictionary definitions of the order-processing tables that the data file
// layer creates (order headers and lines are defined with their records).
// Where a key column's meaning is not known here it is named "keyN".
#pragma once

#include "platform/core/dictionary/dictionary.h"

namespace op_tables {

extern const dictionary::TableDefinition opcomm;    // standard comments
extern const dictionary::TableDefinition opcos;     // sales codes
extern const dictionary::TableDefinition opsahist;  // sales history
extern const dictionary::TableDefinition opsasumm;  // sales history summary
extern const dictionary::TableDefinition oplist;    // price lists
extern const dictionary::TableDefinition opmem;     // sales order movements
extern const dictionary::TableDefinition opserv;    // services
extern const dictionary::TableDefinition oppick;    // picking lists
extern const dictionary::TableDefinition opdscnt;   // discounts
extern const dictionary::TableDefinition oplttrm;   // letter terms
extern const dictionary::TableDefinition oppaud;    // price audit of order lines

// Special price lists: created without a dictionary name, so not registered.
extern const dictionary::TableDefinition opspec;

}  // namespace op_tables

// The acknowledgement and quotation print runs as suite commands.
#include "src/suite/order_document_programs.h"

#include "src/invoicing/order_docs/spool_acknows.h"
#include "src/invoicing/order_docs/spool_quotations.h"

void spool_acknows_program(const char*) { spool_acknows(); }

void spool_quotations_program(const char*) { spool_quotations(); }

// The acknowledgement and quotation print runs as suite commands.
#pragma once

// "op:spool_acknows": acknowledgements of the unacknowledged open orders.
void spool_acknows_program(const char* argument);
// "op:spool_quotations": quotations of one kind.
void spool_quotations_program(const char* argument);

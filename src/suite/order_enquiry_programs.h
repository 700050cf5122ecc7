// The order enquiry as a suite command.
#pragma once

// "op:order_enquiry": the argument, optionally followed after a comma by an
// order number handed over by a calling program.
void order_enquiry_program(const char* argument);

// Purchasing programs as suite commands.
#include "src/suite/purchasing_programs.h"

#include "src/purchasing/invoice_enquiry/linked_invoice_enquiry.h"

void linked_enquiry_program(const char* argument) { po_linked_invoice_enquiry(argument ? argument : ""); }

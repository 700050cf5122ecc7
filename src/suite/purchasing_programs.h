// Purchasing programs as suite commands.
#pragma once

// "pq:linked_enquiry ORDER": the invoices matched against a purchase order.
void linked_enquiry_program(const char* argument);

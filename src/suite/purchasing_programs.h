// Purchasing programs as suite commands.
#pragma once

// "pq:linked_enquiry ORDER": the invoices matched against a purchase order.
void linked_enquiry_program(const char* argument);
// "po:line_nl_code MODE,PRODUCT,REFERENCE,A,B,C,SEGMENT,VALUE,DECIMALS,TYPE,
// CATEGORY,ICMS,DATE,VAT_CODE,EXPREV,KIND": the nominal coding screen of a
// purchase line in the current company (transaction codes A, B and C and the
// first segment's text; MODE "enquiry" passes neither); writes the screen's
// answer and the change in non-recoverable VAT to standard output.
void line_nl_code_program(const char* argument);

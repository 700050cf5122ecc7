// Inside the invoice print sections: the line block's field list and the
// blocks that may carry charge lines.
#pragma once

class print_fields;
struct invoice_run;

// Declares the fields of the current line's block from field 1; the count.
int line_block_fields(invoice_run& run, print_fields& fields, bool bundle_component);

// Prints a block of the form with the bound fields 1 to count: through the
// charge engine with the order's (or line's) charge lines when charges print
// (DA0514 or DA0263), else with printout. The print status.
int print_charged_block(invoice_run& run, const char* form, const char* block, const char* entity_key, int count);

// The charge section ("D" the line's, "T" the document's) of the entity
// through the charge engine when charges print, each page overflow followed
// by the section again until it fits; nothing otherwise.
void print_charge_section(invoice_run& run, const char* form, const char* section, const char* entity_key);

// The tax registrations of the document (DA0689): the invoice account's,
// and the delivery customer's when it has a CST number.
void registration_fields(invoice_run& run, print_fields& fields);

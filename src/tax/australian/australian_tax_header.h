// The Australian sales-tax fields of an order header: its sale type, tax
// type and tax registration, and their checks.
#pragma once

#include "src/cyclor/rows/order_header.h"

// -1 when the sale type is "I", else 0.
int aus_sale_type_i(const ophead_rec* header);
// -1 when the tax type begins with "Q" (needs a registration), resp. "E"
// (an exemption), else 0.
int aus_type_q(const ophead_rec* header);
int aus_type_e(const ophead_rec* header);
// Shows the prompts and binds the fields "tax_type", "sale_type" and
// "tax_registration" of the form to the header and its cached registration
// as the next fields after *field_counter; their numbers into the three.
void aus_header_fields(const char* form, ophead_rec* header, int* field_counter, int* tax_type_field,
                       int* sale_type_field, int* registration_field);
// The header checks: -1 when they pass, else 0 with *field set to the
// field to return to. An exemption or registered type asks whether a paper
// copy is held; without one the tax type and the registration are blanked.
int aus_header_check(ophead_rec* header, int* field, int tax_type_field, int sale_type_field,
                     int registration_field);

// The fields of the line details form: which of them the operator enters
// and which are only shown, by program, line kind and installed features.
#pragma once

#include <vector>

#include "src/orderlines/contracts/line_contract_details.h"

struct order_ctx;
struct line_ctx;

// Appends the quantity fields of the line (despatch quantity in the invoice
// program, else quantity, then allocation and back-order pick quantity in a
// sales order that enters allocations) to fields; with show_only, or for a
// bundle component, they are shown without input.
void line_quantity_fields(std::vector<line_entry_field>* fields, order_ctx* order, line_ctx* line, int show_only,
                          unsigned mode, int kind);

// The texts of the form that have no field of the line to stand in.
struct details_texts {
  char number_in_pack[16];
};

// Every field of the details form for this line, in the order of entry;
// fields only shown carry a "-" format. Shows the fields the form has
// without input (tax indicator, geocode, VAT codes when not entered).
std::vector<line_entry_field> details_fields(const char* form, order_ctx* order, line_ctx* line, int kind,
                                             details_texts* texts);

// Binds the fields to the form's input from field 1; their count.
int bind_details_fields(const std::vector<line_entry_field>& fields);

// The number of a named field in the list (from 1), 0 when absent.
int details_field_number(const std::vector<line_entry_field>& fields, const char* name);

// The checks that an order line must pass together before it leaves the
// details step.
#pragma once

#include <vector>

struct order_ctx;
struct line_ctx;
struct stock_context;
struct line_entry_field;

// The numbers of the details form's fields that the checks send the
// operator back to.
struct line_detail_fields {
  int vat = 1;
  int make = 3;
  int tran[3] = {1, 1, 1};
  int unit = 1;
  int label = 1;
  int supplier = 1;
  int package = 1;
  int labels = 1;
  int excise = 1;
  int use = 1;
  int return_code = 1;
  // The fields declared on the form, for the contract fields' places;
  // none: every contract field is field 1.
  const std::vector<line_entry_field>* declared = nullptr;
};

// Checks the line's codes, demand flag, supplier, package, unit, labels,
// quantities, contract, fiscal and return codes in that order, then works out the
// cost per stock unit and shows the line again. 0 when valid, else the
// field to return to. previous_vat is the VAT code before the form.
int line_details_validate(order_ctx* order, line_ctx* line, stock_context* work, const line_detail_fields& fields,
                          const char* previous_vat);

// The whole line with every field number 1 and no previous VAT code.
int line_validate_all(order_ctx* order, line_ctx* line, stock_context* work);

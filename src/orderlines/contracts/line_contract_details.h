// The contract fields of a line on its details form: shown, captioned, and
// the ones the operator may enter declared for the form's input.
#pragma once

#include <string>
#include <vector>

struct order_ctx;
struct line_ctx;

// A field the details input takes: its name, the line's buffer and format.
struct line_entry_field {
  std::string name;
  char* buffer;
  const char* format;
};

// Shows the contract fields of the line on the form and appends the ones to
// be entered to fields (contracted "U1" while the contract entry is open;
// the contract number "S15" except on an invoice; system "S10" and main
// component "Y1" for equipment and service lines), outside the direct
// invoice program. A blank contract number takes the customer's single
// usable contract. Gives how many of the appended fields the form has.
int line_contract_details(const char* form, const order_ctx* order, line_ctx* line,
                          std::vector<line_entry_field>* fields);

// The captions of the contract fields the line's flag uses.
void line_contract_entry(const line_ctx* line, const char* form);

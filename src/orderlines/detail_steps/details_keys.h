// The function keys of the line details form other than F1 and F9: the
// look-ups of its fields, sections, units, geocodes and EC trade details.
#pragma once

#include <vector>

#include "src/orderlines/contracts/line_contract_details.h"
#include "src/orderlines/detail_steps/details_fields.h"

struct order_ctx;
struct line_ctx;
struct stock_context;

// One pass of the details form over a line.
struct details_session {
  order_ctx* order;
  line_ctx* line;
  stock_context* work;
  int kind;
  const char* form;
  std::vector<line_entry_field> fields;
  details_texts texts;
  char previous_vat[4];
};

// Handles the key that ended the input on the field of that number.
void details_key(details_session& s, int key, int field);

// The section screen of the line (F3, F10): not for a bundle component, with
// sections off or without a section code.
void details_section_screen(details_session& s);

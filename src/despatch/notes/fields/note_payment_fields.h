// The payment category and payment terms of an order as its despatch or
// ship note prints them, with the cash-management tables.
#pragma once

#include <string>

#include "src/despatch/notes/fields/note_fields.h"

struct ophead_rec;
struct ophead_xstruct;

struct note_payment {
  std::string method;       // the header's payment category
  std::string method_desc;  // its description, empty when not on file
  std::string term_key;     // the terms set of category, class and sales type
  std::string term_desc;    // both empty when the set is not on file
};

// Reads the order's category and terms set (once per order).
note_payment read_note_payment(const ophead_rec& header, const ophead_xstruct& extension);

// Declares "pay_meth", "pay_meth_desc", "pay_term_key" and "pay_term_desc"
// with the cash-management tables; nothing otherwise.
void note_payment_fields(const note_payment& payment, note_fields& fields);

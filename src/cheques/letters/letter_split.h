// The split of an invoice amount into letters by the document's letter
// terms: percentage, fixed and balance instalments, the customer's minimum
// and the payment type's maximum letter amount, and, with the
// cash-management tables, the charges of each letter. Letter generation
// writes the letters; the charges pre-pass only gathers their charges.
#pragma once

#include <functional>
#include <vector>

#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/details/payment_types.h"

struct LinkedList;
struct slcust_rec;
struct slcust_xstruct;

// A term to split by: a letter term row with its extension.
struct split_term {
  letter_term_rec row{};
  letter_term_ext ext{};
};

struct letter_split_input {
  double amount = 0;
  const char* document = "";
  int decimals = 2;
  const slcust_rec* customer = nullptr;
  const slcust_xstruct* customer_ext = nullptr;
  int work_handle = -1;           // charges work table (cash-management tables)
  LinkedList* tax_list = nullptr;  // charge tax list, or none
  const char* currency = "";
  // The terms, when they come from elsewhere than the document's letter
  // terms (the charges of the service modules).
  const std::vector<split_term>* terms = nullptr;
};

// One letter of the split.
struct split_letter {
  double amount = 0;      // with its charges when the payment type includes them
  double net_amount = 0;  // before charges
  bool whole_amount = false;  // the one letter of an amount the terms did not split
  letter_term_rec term{};
  letter_term_ext term_ext{};
  paytype_rec pay_type{};
};

struct split_result {
  bool stopped = false;   // a second payment type below its minimum ("cant_continue")
  int letters = 0;
  double total = 0;       // the letters' amounts before charges
  double charges = 0;     // the charges of all letters
  bool last_type_charges = false;  // the payment type of the last term names a charge
  paytype_rec last_type{};
};

// Splits the amount; each letter goes to the writer in order. A term whose
// payment type is missing ends the run ("payment_type_missing").
split_result split_letters(const letter_split_input& input, const std::function<void(const split_letter&)>& write);

// The customer's minimum letter amount (0 when not positive).
double customer_minimum(const slcust_rec& customer);

// The legal-paper ship note's goods value and the payment instalment fields
// of its heading.
#pragma once

struct LinkedList;

// Instalment fields a heading holds of each kind.
inline constexpr int lp_instalment_max = 12;

// How many instalment fields the ship-note heading blocks have of each kind,
// and the texts the declared fields point at while the heading prints.
struct lp_instalment_fields {
  int due_date_count = 0;  // "due_date%d_lp", at most 12
  int amount_count = 0;    // "cp_amount%d_lp"
  int sequence_count = 0;  // "sequence_no%d_lp"
  char sequences[lp_instalment_max][5] = {};
  char amounts[lp_instalment_max][21] = {};
  char due_dates[lp_instalment_max][9] = {};
};

// The goods value of the order: the value for totals of each line that is
// not a comment (net price times allocated quantity; nothing for bundle
// components), read through the opdet.m handle. 0 without lines. A line
// that cannot be read ends the note run failed.
double order_line_value_total(const char* order_no, int line_handle);

// Declares the instalment fields of the payment list (lp_payment_entry rows
// in key order) to the print list: the i-th instalment's due date, amount
// ("%20.*f" with the "STVALDEC" decimals) and "/" + sequence, each while i
// is within the heading's count of that kind; *field_count is the number of
// the last field declared. Every entry is read: the result is 0.
int lp_payment_fields(lp_instalment_fields* fields, LinkedList* payments, int* field_count);

// Re-spreading the codings of a purchase line over a new line value or a new
// non-recoverable VAT total, and the non-recoverable VAT totals of a line.
#pragma once

// Type letters as for the codings ("O", "R", "I", "S", "T"); "V" re-spreads
// the "I" codings of the line scaling their whole value. The coding context
// must be open (its conversion gives the base values).

// Re-spreads the line's codings from old_total to new_total (ratio 1 when
// old_total is 0): each row scaled and rounded by itself, the rounding
// remainder put on the last row; a new total of 0 leaves the first row at 0
// and deletes the others. With DA0370 an order's non-recoverable VAT is
// recomputed for vat_code. All rows change together or none does: false
// when a row is held by another user or could not be written, and nothing
// changed.
[[nodiscard]] bool po_nl_codes_reapportion(char type, const char* reference, double new_total, double old_total,
                             const char* vat_code, int decimals);

// The fields of an invoice line being entered that re-spreading reads.
struct po_invoice_entry_line {
  const char* reference;  // 22 characters
  double quantity;
  double price;
  char vat_kind;          // "V": the codings carry their VAT
  double line_value;
  char priced;            // "Y": quantity x price is the value
};
// Re-spreads an invoice line's codings ("I", or "V" with DA0370, DA0361 and
// a line of VAT kind "V") over its value: quantity x price rounded when the
// line is priced, else its line value. False as for po_nl_codes_reapportion.
[[nodiscard]] bool po_invoice_line_reapportion(const po_invoice_entry_line& line, double old_total, int decimals);

// Spreads a new non-recoverable VAT total over the invoice line's codings
// ("T" with DA0615, else "I") by their net values (value less their own
// non-recoverable VAT); the remainder goes to the last row. False, and
// nothing changed, when a row is held by another user or a write fails.
[[nodiscard]] bool po_nl_nonrec_spread(const char* reference, double nonrec_total, int decimals);

// The non-recoverable VAT of the "I" codings of the invoice line, read as
// they stand (no coding held, none left out).
double po_invoice_nonrec_total(const char* reference);
// The non-recoverable VAT of the codings whose key begins with the
// 23-character prefix (type letter and reference).
double po_nl_nonrec_total(const char* prefix);

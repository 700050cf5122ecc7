// Australian sales tax of order lines: the tax basis of a product, the
// taxable value of a line, its tax and net value, the kept order header and
// the line's tax figures on the screen.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"

// A parsed tax basis: its letter ("S" selling value, "C" cost, "W"
// wholesale value, blank the selling value) and its signed percentage.
struct aus_basis {
  char letter = ' ';
  double percentage = 0;
};

// Kinds of taxable value a basis gives.
namespace aus_basis_kind {
inline constexpr int none = 0;
inline constexpr int selling = 1;
inline constexpr int cost = 2;
inline constexpr int wholesale = 3;
}  // namespace aus_basis_kind

// Parses a basis text (a letter, then nothing or a sign and digits, blanks
// only at the end; blank is the selling value): -1 valid, 0 invalid with
// percentage 0.
int aus_basis_parse(aus_basis* basis, const char* text);
int aus_basis_valid(const char* text);
// The line's basis kind (aus_basis_kind) from its product's basis or the
// company default; none without stock, without a warehouse, without a stock
// row or with an invalid basis.
int aus_tax_basis(const opdet_rec* line, aus_basis* basis, const ophead_rec* header);
// The taxable value of the line for the quantity by its basis; the net
// value when it has none.
double aus_taxable_value(const ophead_rec* header, const opdet_rec* line, double quantity);

// The line's sales tax: the rate of its VAT code (or the default code) / 100
// x its taxable value for quantity 1, rounded. The value is not used.
double aus_line_tax(double value, const opdet_rec* line, int decimals, const ophead_rec* header);
// Keeps a copy of the given header (none: keeps the last); the kept copy.
ophead_rec* aus_header_copy(const ophead_rec* header);
// Sets the line's tax rate and tax and, from the gross value, its net value;
// caches the taxable value for the line's row (written when the line is).
void aus_line_value_tax(double value, opdet_rec* line, int decimals, const ophead_rec* header,
                        double quantity);
// Formats the line's tax figures and, with show set, puts them into the
// fields of the form.
void aus_line_tax_display(const opdet_rec* line, int show, int decimals, const char* form);

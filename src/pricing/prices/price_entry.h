// The price and discount an operator types on an order line: the list price,
// and in the discount field a percentage ("10%"), an amount off, the word for
// a special price or the word for free of charge, parsed into the line's
// nine prices (list, net and discount per price unit, line unit and stock
// unit).
#pragma once

#include "platform/core/values/unaligned.h"

struct opdet_rec;

// The fields an entry reads and writes; the prices are the caller's, most
// of them fields of a packed order line.
struct price_entry {
  const char* list_text;   // the list price as typed
  char* disc_text;         // the discount as typed; rewritten (leading blanks off, upper case, or blank)
  unaligned_ptr<double> disc_pct;  // the percentage typed
  unaligned_ptr<double> disc_pu;
  unaligned_ptr<double> disc_lu;
  unaligned_ptr<double> disc_su;
  unaligned_ptr<double> list_pu;
  unaligned_ptr<double> list_lu;
  unaligned_ptr<double> list_su;
  unaligned_ptr<double> net_pu;
  unaligned_ptr<double> net_lu;
  unaligned_ptr<double> net_su;
  unaligned_ptr<double> line_value;
  unaligned_ptr<double> line_vat_amount;
  unaligned_ptr<double> line_vat_rate;
  char abs_disc_flag[2];   // "Y" an amount off, " " a percentage (an "M" stays)
  int price_decimals;
  int multi_unit;          // unit conversion on
  int keep_price_unit;     // prices are quoted in a price unit of their own
  unaligned_ptr<int> error_out;  // 2 when the discount is refused
  double price_factor;     // the price unit's factor and operator
  char price_op[2];
  double line_factor;      // the line unit's factor and operator
  char line_op[2];
  char stock_unit[7];
  char price_unit[7];
};

// Fills an entry from the line's prices and parses it; the flag goes back
// to the line. The result of price_entry_parse.
int line_price_entry(opdet_rec* line, const char* list_text, char* disc_text, double* disc_pct,
                     const char* stock_unit, int price_decimals, int multi_unit, int keep_price_unit,
                     int* error_out);
// 1 when the entry was taken; 0 refused after its pop-up ("list_price_invalid";
// "disc_invalid_format", "discount_invalid" or "disc_greater_price" with
// error_out 2).
int price_entry_parse(price_entry* entry);

// An order line's conversion to stock units as despatch uses it, and whether
// the line heads a bundle.
#pragma once

#include "src/cyclor/rows/order_line.h"

// The line's conversion operator as a text: "*" when none is stored.
inline const char* despatch_factor_operator(const opdet_rec& line) {
  static char op[2];
  op[0] = line.conv_operator[0] ? line.conv_operator[0] : '*';
  op[1] = '\0';
  return op;
}

// The line's conversion factor, 0 taken as 1.
inline double despatch_line_factor(const opdet_rec& line) { return line.conv_factor == 0 ? 1 : line.conv_factor; }

// A bundle header line ("B" in either case).
inline bool despatch_bundle_header(const opdet_rec& line) {
  return line.line_type[0] == opdet_line_type::bundle || line.line_type[0] == opdet_line_type::bundle_alt;
}

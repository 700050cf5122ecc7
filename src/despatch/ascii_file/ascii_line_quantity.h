// The quantity of a DETAIL line made ready for its despatch: the line's
// units checked, its despatched quantity converted into the line's unit and
// into stock units, and the limits of the file run applied.
#pragma once

struct despatch_run;
struct ascii_detail_entry;

// The unit figures and decimals of the line being despatched.
struct ascii_line_units {
  double factor_a = 0;  // despatched quantities are whole multiples of it
  double factor_b = 0;
  int qty_dec = 0;      // of the line's stock quantities
  int unit_dec = 0;     // of its quantities in its selling unit
};

// The line's selling unit, unit check, decimals and quantities (run.line's
// 523 and 218) from the detail record. Null when the line may go on, else
// the message that refuses it (already formatted).
const char* ascii_line_quantity(despatch_run& run, const ascii_detail_entry& detail, ascii_line_units& units,
                                bool service_in_full);

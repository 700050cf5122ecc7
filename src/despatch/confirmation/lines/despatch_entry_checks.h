// The despatch quantity of one order line as the operator types it: the
// line's units and decimals made ready, and the checks of the quantity,
// package and labels before it is accepted.
#pragma once

#include "src/despatch/confirmation/lines/despatch_line_row.h"

struct despatch_run;

// The input of the line under the cursor.
struct despatch_line_input {
  char qty_text[21] = {};      // the quantity in order units as typed
  char package[11] = {};       // the package code (narrative type "019")
  int qty_decimals = 0;        // of the line's stock-unit quantities
  int unit_decimals = 0;       // of its order-unit quantities
  char qty_format[16] = {};    // "N20." and the order-unit decimals
  double pack_size = 0;        // despatched order units are whole multiples of it
  double selling_qty = 0;      // of the line's unit
  despatch_row_fields fields;  // the field numbers of the row's inputs
  int field_count = 0;
};

// check_sell_unit: run.sell_unit_ok is 1 when stock is installed and the
// line's stock row has a unit of sale with a selling factor above 0. A local
// subroutine of the run.
void check_sell_unit(despatch_run& run);

// The row a line's unit is checked against: found, none (not on file, or a
// service valued only), or unreadable (a storage error; the status code
// says why).
enum class unit_row { found, none, unreadable };

// The unit of a service line: its service row's unit put into run.stock's
// unit field.
unit_row service_unit(despatch_run& run);

// The input of run.line made ready: its quantity and package texts, whether
// its quantity may be typed in another unit, and its unit's pack size,
// selling quantity and decimals. The stock row read is left in run.stock.
void prepare_line_input(despatch_run& run, despatch_line_input& input);

// The checks of F9 on the typed quantity. True when it may be despatched:
// run.line then holds the despatched quantity in order units and in stock
// units. False after the refusal, with *resume the field the input goes on
// at (0: where it was).
bool despatch_quantity_accepted(despatch_run& run, despatch_line_input& input, int* resume);

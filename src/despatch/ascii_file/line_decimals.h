// The decimals of an order line's quantities: in the stock unit and in the
// line's own unit.
#pragma once

struct opdet_rec;

// 0 for a serial-numbered line; else the line's own decimals when set, else
// system key "STQTYDEC".
int line_qty_decimals(const opdet_rec& line);

// The line's unit decimals when set; else "STQTYDEC" when the run's
// multiple-unit mode is below 1; else the decimals of the line's unit.
int line_unit_decimals(const opdet_rec& line, int multiple_unit_mode);

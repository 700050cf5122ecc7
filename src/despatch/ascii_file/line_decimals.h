// The decimals of an order line's quantities: in the stock unit and in the
// line's own unit.
#pragma once

struct opdet_rec;

// 0 for a serial-numbered line; else the line's own decimals when set, else
// system key "STQTYDEC".
int line_qty_decimals(const opdet_rec& line);


// Transport quantities of order lines: which detail-row slot holds the weight
// and which the volume, the quantities of a line, a fresh detail row, the
// detail key, and the error lines of transport planning in the system log.
#pragma once

#include "src/release/transport/transport_tables.h"

struct ophead_rec;
struct ophead_xstruct;
struct opdet_rec;
struct stock_rec;

// 0 or 1: the slot of "WEIGHT" or "VOLUME" as "OPTPLTYP01" and "OPTPLTYP02"
// name them (read on the first call of a run); -1 when the type is not
// configured or the name is neither. A first key that names neither type, or
// the same type named twice, ends the run.
int product_type_slot(const char* type_name);

// Sets the weight and volume slots of the row from the line's stock item:
// -1 done, 0 when the stock row is missing (logged as "missing_stock_item")
// or could not be read (logged as "stock_not_read" with the status).
// rounded: round to whole units; allocated -1: the allocated quantity, else
// the ordered one.
int line_transport_quantities(const opdet_rec& line, optrnsd_rec* row, int rounded, int allocated);
double unit_weight_quantity(const stock_rec& stock, const opdet_rec& line, int rounded, int allocated);
double unit_volume_quantity(const stock_rec& stock, const opdet_rec& line, int rounded, int allocated);

// Fills the key (by the order's planning level), planning level, batch (load
// and drop blank), action and slot names of a cleared or read detail row.
void init_transport_detail(const char* action, const ophead_rec& header, const ophead_xstruct& header_ext,
                           const opdet_rec* line, const char* batch, optrnsd_rec* row);

// "%-10.10s%4.4s" of the order number and the line-number part; the buffer is
// overwritten by the next call.
const char* transport_detail_key(const ophead_rec& header, const char* line_number);

// One "error" entry of the "system_log" print form (date, time, user, text).
void tplan_log_error(const char* text);

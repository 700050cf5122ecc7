// The DETAIL blocks of one order in an ASCII despatch file, each with the
// SERIAL, BATCH and COMPONENT blocks of its line.
#pragma once

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/stock/rows/stock_table.h"


// The order line of the DETAIL block being read, its extension columns and
// its stock row (zeros for a line without one).
struct ascii_line_buffers {
  opdet_rec line{};
  opdet_xstruct ext{};
  stock_rec stock{};
};

// Reads the DETAIL blocks of the order from the current "DETAIL" keyword up
// to the next "HEADER" or the end. -1 when at least one line was accepted.
int ascii_read_details(ascii_import_ctx& ctx, ascii_line_buffers& buffers);

// One DETAIL block into the detail list: -1 accepted, 0 refused.
int ascii_read_detail(ascii_import_ctx& ctx, ascii_line_buffers& buffers);
int ascii_detail_field(ascii_import_ctx& ctx, ascii_line_buffers& buffers, ascii_detail_entry& entry,
                       const char* name, const char* value);

// Despatch by load: the batch and route of a transport plan chosen on form
// "bulk_desp_by_load", the reader of the load's lines and the look-up of
// batches and routes.
#pragma once

#include "src/release/transport/transport_tables.h"

// The load chosen: batch (8), route (8) and delivery date (dd/mm/yy), each
// in a 10-character slot.
struct load_selection {
  char batch[10];
  char route[10];
  char delivery_date[10];
};

// The selection screen: batch, route and delivery date (the system date to
// start with). F2 on batch or route looks them up; F9 accepts a batch and
// route that some transport-plan line carries ("invalid_batch_no",
// "invalid_route_no" otherwise) with a delivery date, and leaves the form
// open; F1 closes it. The key ends in the function-key value (9 or 1). An
// accepted load is read from its start by next_load_line.
void bulk_despatch_by_load_entry(load_selection& selection);

// The next line of the load through the handle of optrnsd.m, by key 2: -1
// with it in the buffer, 0 at the end of the load (a line of another batch
// or route, or no further line; a failed read leaves its status in the
// status code). The first call after a load was accepted starts at the
// load's first line.
int next_load_line(optrnsd_rec* line, const load_selection& selection, int handle);

// Whether the look-up may offer the line: its batch's planning-batch row
// has status "2" (planned) and its order is awaiting despatch (status "6").
// 1 or 0.
int load_line_despatchable(const optrnsd_rec& line);

// The look-up of transport-plan lines by batch and route from those of the
// selection: -1 when the operator chose a line with F9 (the selection then
// takes its batch and route; the line is in the row), else 0.
int batch_route_browse(load_selection& selection, optrnsd_rec* row);

// -1 when a transport-plan line has exactly this batch and route; else 0
// with field 1 (no such batch) or 2 (the batch has no such route).
int batch_route_check(const char* batch, const char* route, int* field);

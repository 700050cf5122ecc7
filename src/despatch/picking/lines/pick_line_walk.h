// The walk over an order's lines shared by the picking of an order and the
// update of its list: the next line, and a line handed to its row writer.
#pragma once

#include <string>

struct pick_run;

// The next line of the order into run.line_row: a component of the bundle
// line just picked (read through its own handle), else the next line of
// run.opdet_handle. False at the end of the order's lines.
bool pick_next_line(pick_run& run, const std::string& order);

// Hands run.line_row to its writer (services to pl_serv, bundle lines and
// lists without batches to pl_noall, the rest to pl_all) and counts it; a
// bundle line's components are collected to follow it.
void pick_line_to_writer(pick_run& run);

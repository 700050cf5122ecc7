// The rows a planning batch touches: order headers and lines with their
// planning columns, the detail rows of a batch, and the planning status of
// the order or line a detail row stands for.
#pragma once

#include <functional>
#include <string>

#include "src/release/transport/transport_tables.h"

struct ophead_rec;
struct ophead_xstruct;
struct opdet_rec;
struct opdet_xstruct;

// The order header with its planning and postcode columns; with lock on the
// update instance (2). True when read.
bool read_order_planning(const char* order_number, bool lock, ophead_rec* header, ophead_xstruct* header_ext);
bool rewrite_order_planning(ophead_rec& header, ophead_xstruct& header_ext);
// The line of the 14-character key with its planning columns.
bool read_line_planning(const char* line_key, bool lock, opdet_rec* line, opdet_xstruct* line_ext);
bool rewrite_line_planning(opdet_rec& line, opdet_xstruct& line_ext);
// The line's further product groups D to F (its extension's dtanald to
// dtanalf) read into groups, without lock. True when read.
bool read_line_further_groups(const char* line_key, opdet_xstruct* groups);

// Where the detail rows of a batch start in key 2: the batch number alone,
// so that rows whose load and drop are blank or empty are both found.
std::string batch_detail_start(const char* batch);
// Calls visit with each detail row of the batch in key-2 order (read without
// lock); visit answers false to stop. False when the rows could not be read
// to the end (the status code says why).
[[nodiscard]] bool for_each_batch_detail(const char* batch, const std::function<bool(const optrnsd_rec& row)>& visit);

// Sets the planning status of the line (a key with a line part) or of the
// order (blank line part), read under lock and rewritten: -1 done, 0 when it
// could not be read or rewritten.
int set_item_planning_status(const char* detail_key, char status);

// 2 when the batch has no detail rows, 1 when all are withdrawn ("D"), 0
// when one is not (or its rows cannot be read).
int batch_detail_state(const char* batch);

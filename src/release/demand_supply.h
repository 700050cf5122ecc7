// Demand-supply rows of back-to-back lines: each change of such a line (new,
// quantity, date, stock key) appends a row to opdmsup.m for the supply side,
// with the works order that already covers the line, if any.
#pragma once

#include "platform/core/dictionary/dictionary.h"
#include "src/release/demand_supply_rows.h"

struct ophead_rec;
struct ophead_xstruct;
struct opdet_rec;
struct opdet_xstruct;

extern const dictionary::TableDefinition opdmsup_definition;

// 1 when the line is supplied back-to-back: its demand type is "C" or the
// order's back-to-back mode is "Y" or "C" (either case); else 0.
int line_back_to_back(const ophead_rec& header, const opdet_rec& line);

// Builds the row of the line and appends it (never rewrites). Without a
// header extension the order counts as planned as a whole. The previous
// quantity is part of the callers' contract but not stored. False when it
// could not be written, or the works orders could not be read: the open
// transaction (the line's store) is then marked failed.
bool write_opdmsup_row(const ophead_rec& header, const ophead_xstruct* header_ext, const opdet_rec& line,
                       const opdet_xstruct& line_ext, double previous_quantity, int change_code);

// Copies into the row the first works order, in warehouse-and-product order,
// made for the row's stock key, the line and the row's customer: 1 when one
// matched, 0 when none, -1 when the works orders could not be read.
int match_works_order(const opdet_rec& line, opdmsup_rec* row);

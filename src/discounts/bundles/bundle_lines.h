// The component lines of an exploded bundle: one order line per list entry,
// numbered after the order's last line and marked with their bundle line;
// all of them or none are written.
#pragma once

#include "src/discounts/bundles/bundle_list.h"

struct order_ctx;
struct line_ctx;
struct stock_context;
struct opdet_rec;
struct bundle_short_fall_answers;

// On an invoice or credit note the components' stock is moved here, except
// in an unattended run (bundle_unattended), whose caller moves it.
// -1 when every component line was written (the line context's last line
// then is the last component's number and the bundle line carries the
// components' cost), 0 when none was (lines written so far are deleted and
// their allocations given back). The operator's answers about the short
// fall (bundle_short_fall_ask) are given, or null when none is asked.
int bundle_lines_create(bundle_list& list, order_ctx* order, line_ctx* line, stock_context* stock,
                        const bundle_short_fall_answers* answered);

// Deletes the component lines that follow the bundle line (numbers first to
// last) and gives back the list's allocations.
void bundle_lines_delete(bundle_list& list, const opdet_rec& bundle_line, int first, int last, int handle);

// "%c%4d": the bundle line's type character and number.
void bundle_marker(char (&marker)[6], char bundle_type, int bundle_number);

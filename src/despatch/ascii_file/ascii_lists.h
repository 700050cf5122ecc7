// The four lists of one order read from an ASCII despatch file (details,
// serials, batches, components) and the removal of everything read for a line.
#pragma once

struct ascii_import_ctx;
struct ascii_detail_entry;

// Creates the four lists empty.
void ascii_lists_create(ascii_import_ctx& ctx);
// Empties them for the next order.
void ascii_lists_clear(ascii_import_ctx& ctx);
// Frees them at the end of the run.
void ascii_lists_free(ascii_import_ctx& ctx);

// Removes the line's detail record, its serials, batches and components.
void ascii_drop_line(ascii_import_ctx& ctx, const ascii_detail_entry& detail);

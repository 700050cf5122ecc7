// What the serial and batch checks of the ASCII despatch file share: the
// queue and allocation tables, the log entry of a refusal in its plain or
// bundle form, the held flag of a queue row and the step that allocates
// beyond the line's allocation.
#pragma once

#include <functional>
#include <map>
#include <string>

struct ascii_import_ctx;
struct opdet_rec;
struct ophead_xstruct;
struct stalloc_rec;
struct stock_rec;
struct stque_rec;

// The table instances the checks use (opened on first use).
int traced_queue_handle(int instance);
int traced_allocation_handle(int instance);

// "S" and the line key: the reference of the line's allocation rows.
std::string traced_allocation_reference(const opdet_rec& line);

// Each allocation row of the line with the queue row it allocates, in
// allocation key order; a row whose queue row has gone is passed over.
void for_each_allocated_queue_row(const opdet_rec& line,
                                  const std::function<void(const stalloc_rec&, const stque_rec&)>& visit);

// Logs a refusal at level 1: for a line of its own the plain key against the
// line; for a bundle component the bundle key against the bundle header,
// with "stock_record" and the component's stock as second text. Returns 0.
int traced_refusal(ascii_import_ctx& ctx, const opdet_rec& line, const opdet_rec* bundle_header,
                   const char* plain_key, const char* bundle_key, const char* argument);

// The quantity the serials or batches must match: the line's despatched
// quantity, or for a bundle component the stock-unit quantity the bundle
// checks converted (0 when the file does not list it).
double traced_quantity(ascii_import_ctx& ctx, const opdet_rec& line, const opdet_rec* bundle_header);

// Whether the queue row (its key 1) is held ("y" in its extension row).
bool queue_row_held(const char* queue_key);

// The held switches: "DA0812" with "DA0545".
bool held_rows_count();

// The line's allocation rows as they stand: queue key (28) and quantity.
using allocation_rows = std::map<std::string, double>;
allocation_rows line_allocation_rows(const opdet_rec& line);

// Gives back what the line's allocation rows gained since they stood as
// before: each row is cut back to its earlier quantity (a row that was not
// there is erased) and its queue row's free quantity grows by the gain, up
// to the queue row's remaining quantity. So a failed allocation takes back
// only what it added, never what the line held before. A row that cannot be
// read or written fails the open transaction (the order rolls back).
void allocations_put_back(const opdet_rec& line, const allocation_rows& before);

// Over-despatch (DA0812): sums_matched when the named serials or batches
// matched the quantity. Allocates what the line lacks, raises its allocated
// quantity to the despatched one and logs "been_over_despatched". -1 or 0.
int traced_over_despatch(ascii_import_ctx& ctx, stock_rec& stock, opdet_rec& line, const ophead_xstruct& header_ext,
                         double quantity, bool sums_matched);

// A picked order made ready for despatch: its lines allocated to what was
// picked (and, in a partial pick, the unmarked ones released), its status set
// to "5" and its pick rows deleted, all in one transaction.
#pragma once

#include <functional>

struct ascii_import_ctx;
struct ophead_rec;
struct pick_by_list_run;

// Every product line allocated to its picked quantity and every bundle with
// its components; then the order made ready. 1 when done, else 0 with
// nothing changed.
int pick_despatch_full(const char* order_no);

// As pick_despatch_full for the lines marked picked; the others release
// their allocation to back order. The marks are cleared.
int pick_despatch_partial(pick_by_list_run& run, const char* order_no);

// Runs the allocation in a transaction of its own; when it succeeds the
// order header is read with lock, handed to the header step (may be empty),
// set to status "5" and rewritten, and, with delete_rows, the order's pick
// rows go. A failure at any step rolls everything back; a transaction that
// cannot begin or commit is logged with the context, else told
// ("order_not_ready"). The refusals met meanwhile are told once it has
// ended. 1 when done.
int pick_make_ready(const char* order_no, const std::function<int()>& allocate,
                    const std::function<void(ophead_rec&)>& header_step, bool delete_rows, ascii_import_ctx* ctx);

// Deletes every pick row of the order (by line key), each read with its
// lock within the run's bound. False when one cannot be deleted or the
// table fails under the walk.
bool pick_rows_delete(const char* order_no);

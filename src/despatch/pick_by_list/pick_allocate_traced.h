// An order line of an EDI pick file allocated from the serial numbers and
// batches the file gives for it.
#pragma once

struct ascii_import_ctx;
struct opdet_rec;
struct stock_rec;
struct stque_rec;

// Allocates the line from its SERIAL (one each) or BATCH entries of the
// context; an untraced product goes in queue order (pick_allocate_fifo).
// Refused ("cant_allocate") when the entries cover less than the quantity.
// The stock row is left locked for the caller. 1 when done, 0 refused.
int pick_allocate_traced(ascii_import_ctx& ctx, opdet_rec& line, stock_rec& stock, double quantity);

// The queue row of a serial number in the stock row's warehouse, read with
// lock into record: 1 found and usable, 0 not in that warehouse (not
// allocated), -1 refused ("cannot_lock_batch", "batch_uninspected",
// "batch_held").
int serial_queue_pick(ascii_import_ctx& ctx, const opdet_rec& line, const stock_rec& stock, const char* serial,
                      stque_rec& record);

// The same for a BATCH entry: by batch number (the stock key and the first
// six characters as the queue sequence) or, without one, by lot and pallet
// through the attribute rows.
int batch_queue_pick(ascii_import_ctx& ctx, const opdet_rec& line, const stock_rec& stock, const char* batch,
                     const char* lot, const char* pallet, stque_rec& record);

// The line's allocation row on the locked queue row brought to the quantity
// ("insuff_free" beyond the queue's free quantity; "cannot_lock_alloc").
// The allocation's quantity is added to total when accepted, and changed is
// set when a row was written. 1 accepted, 0 refused.
int pick_allocate_queue(ascii_import_ctx& ctx, const opdet_rec& line, stque_rec& record, double quantity, double& total,
                        bool& changed);

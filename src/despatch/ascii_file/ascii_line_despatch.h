// The DETAIL lines of an ASCII despatch file applied to the order's lines:
// each listed line checked, its quantity converted and checked, its traced
// stock matched, its stock issued and the line stored.
#pragma once

struct despatch_run;
struct opdet_rec;
struct stock_rec;
struct ascii_import_ctx;

// ascii_L3000: walks the order's lines; a refused line is logged and passed
// over, the order goes on with its other lines. A local subroutine of the run.
void ascii_L3000(despatch_run& run);

// The sum of the line's stock allocation rows. A row of another warehouse or
// product than the stock row logs "bad_batch" and makes the sum 0; rows that
// cannot be read log "allocations_unreadable" and give -1.
double ascii_line_allocations(ascii_import_ctx& ctx, const opdet_rec& line, const stock_rec& stock);

// Puts the order-line table's instance back on the line, so that the walk of
// the order's lines goes on after it; a walk that cannot go on fails the
// order's transaction.
void ascii_walk_reposition(int instance, const opdet_rec& line);

// The batch and serial detail lines of a stock line on a despatch or ship
// note, and its serial numbers gathered into ranges.
#pragma once

#include <string>

struct note_run;

// The cost-queue row of the key (warehouse, product, queue reference) into
// run.queue; false when there is none or no queue table.
bool read_queue(note_run& run, const std::string& key);
// The key of the cost-queue row of the current picking-list row.
std::string pick_queue_key(const note_run& run);

// One detail line per picking-list row of the line (from the current one,
// run.pick): its quantity, bin and the batch, expiry, lot, serial and
// certificate of its cost-queue row. With serial ranges ("OPSERANGED",
// DA0431, a serial-numbered line) the serials are gathered instead: the
// first detail line is followed by "serial_head", and the ranges and
// "serial_tail" close the line. A line without rows prints once.
void batch_line_plist(note_run& run);

// The same from the line's despatch memo rows ("OPSERANGES" for ranges):
// the cost-queue row by the memo's queue key, the memo's quantity (the
// line's despatched quantity with ranges).
void batch_line_memo(note_run& run);

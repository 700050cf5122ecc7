// Reads of order headers and order lines by the picking-list program, with
// the extension records its steps look at.
#pragma once

#include <string>

struct pick_run;

namespace pick_extension {
inline constexpr int header_planning = 1034;  // ophdtp.m: planning_level, planning_status
inline constexpr int header_postcode = 1026;  // ophdrpc.m: postcode
inline constexpr int line_back_pick = 503;    // opdetpg.m: dtpick
inline constexpr int line_planning = 1033;    // opdttp.m
}  // namespace pick_extension

// The order header of the order number into run.header_row with the
// transport-planning extension (and the postcode with with_postcode) into
// run.header_ext; mode "D" exact, "N" next. The status code.
int pick_read_header_x(pick_run& run, const char* mode, const char* order_no, int lock, bool with_postcode);

// The order header alone into run.header_row (readmode); the status code.
int pick_read_header(pick_run& run, int mode, const char* order_no, int lock);

// The header read of the order walks: with the transport-planning extension
// when transport planning is in use, else the plain read.
int pick_read_header_walk(pick_run& run, const char* mode, const char* order_no, int lock);

// An order line into run.line_row with its back-order extension (and the
// transport-planning one when in use) into run.line_ext, through the handle;
// mode "D" exact, "N" next, "P" previous, from the key. The status code.
int pick_read_line(pick_run& run, int handle, const char* mode, const char* key);

// Positions the handle at the key with an exact read that fetches nothing,
// so that the next read in either direction goes on from there. No row of
// that key is the usual answer; false only when the table failed: the open
// transaction, if any, is then marked failed with the table's failure.
bool pick_position(int handle, char* key, int key_no);

// The order number of run.header_row as its 10-character key.
std::string pick_order_number(const pick_run& run);

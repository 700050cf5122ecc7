// The order chosen for a picking list: whether it may be picked, its status
// text, and whether it is already on a list that the run then updates.
#pragma once

#include <string>

struct ophead_rec;
struct pick_run;

// 1 when the order awaits despatch (status "4", "5" or "6"), is not held
// ("H" or "h") and is no back order ("4") unless back orders are included;
// else 0.
int pick_order_status_ok(const ophead_rec& header);

// 1 when the order is planned as a whole for transport but not planned yet
// while such orders must not be picked ("OPTPLHUNP" "YES", with transport
// planning in use); else 0.
int pick_order_unplanned(const pick_run& run);

// The text of the order's status 4, 5 or 6 into out; other statuses leave
// out as it was. 0.
int pick_status_text(std::string& out, const ophead_rec& header);

// The status column of the order look-ups: the status text of the header
// row into text (80 bytes), blank-padded to 79 characters.
void pick_status_column(char* text, char* row);

// update_mode -1 when the header's pick-list number names a list with rows
// in oppick.m, else 0 (empty number: no read). False, with update_mode
// unchanged, when oppick.m could not be read ("list_unreadable" told, the
// status negative and an open transaction failed): an order on a list is
// never taken for one that is not.
[[nodiscard]] bool set_update(pick_run& run);

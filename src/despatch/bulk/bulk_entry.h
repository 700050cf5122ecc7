// The typing of a bulk list on form "bulk": order numbers row by row, each
// with its despatch date. Local subroutines of the bulk run; they report
// through the function-key value (1 abandon, 3 review, 4 by load, 9 accept)
// and the status code.
#pragma once

struct bulk_state;

// The entry loop, from entry `next`, until F1, a full list of 50, or a load
// accepted with F4.
void ordent(bulk_state& bulk);
// One row: its order number, the duplicate test, the order shown, its date.
void procord(bulk_state& bulk);
// The order number of the row, typed or looked up, read through ordread.
void ordinp(bulk_state& bulk);
// The chosen order on its row with today's date as its despatch date.
void orddisp(bulk_state& bulk);
// The despatch date of the row; an accepted date completes the entry.
void dateinp(bulk_state& bulk);

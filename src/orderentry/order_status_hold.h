// The status and hold texts of an order header on order entry's form "main",
// from a status-text table of the caller.
#pragma once

struct ophead_rec;

// Entry n - 1 of the table is the text of status number n: 1 to 9 the digit
// statuses, 10 "S", 11 "Q".
using order_status_texts = char[11][80];

// The header's status number (10 for "S", 11 for "Q") into *status_number;
// its text and the hold text ("order_held" when held, cut to 29
// characters) shown in "status_message" and "hold_message".
void show_status_and_hold(const ophead_rec* header, const order_status_texts& texts, int* status_number);

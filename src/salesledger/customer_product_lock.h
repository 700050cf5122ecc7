// The customer product information row of a product and customer, read
// under lock for the last prices.
#pragma once

struct opcustin_rec;

// Reads the first row of the product and customer ("%-20.20s%-8.8s") on
// instance 2 of opcustin.m with lock, showing "record_locked" and trying
// again while another user holds it. 1 when found; else the table is
// unlocked and 0. A failing read other than "not there" ends the run.
int custinf_read_locked(opcustin_rec* row, const char* pair);

// The customer product information row of a product and customer, read
// under lock for the last prices.
#pragma once

struct opcustin_rec;

// Reads the first row of the product and customer ("%-20.20s%-8.8s") on
// instance 2 of opcustin.m with lock. While another user holds it the
// operator is shown "record_locked" and it is read again; inside a
// transaction, or with nobody there, the run waits its bound instead and
// past it the transaction is failed and the row told once it has ended.
// 1 when found; else the table is unlocked: 0 not there, -1 still held.
// A failing read other than "not there" ends the run.
int custinf_read_locked(opcustin_rec* row, const char* pair);

// The customer row of an account read by key 1 on the shared instance of
// slcust.m.
#pragma once

#include "src/salesledger/slcust_table.h"

// Reads the customer of the account (its first 8 characters, blank-padded)
// without a lock; true when found.
bool customer_read(const char* account, slcust_rec* customer);

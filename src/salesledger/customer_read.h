// The customer row of an account read by key 1 of slcust.m: on the shared
// instance, or through a handle the caller holds, with or without the row's
// extension tables.
#pragma once

#include "src/salesledger/tables/slcust_table.h"

struct slcust_xstruct;

// Reads the customer of the account (its first 8 characters, blank-padded)
// without a lock; true when found.
bool customer_read(const char* account, slcust_rec* customer);

// The account's customer by key 1 through an open handle of slcust.m (a
// handle below 0 is a failed read). The row is written only when found.
CustomerRead read_customer(int handle, const char* account, slcust_rec* customer, int lock = 0);
// The same with its extension rows: extension_file is the one extension
// table to read, or -1 for every active one; the extension is written only
// when found.
CustomerRead read_customer(int handle, const char* account, slcust_rec* customer, slcust_xstruct* extension,
                           int extension_file, int lock = 0);
// The same on an instance of the customer table file (opened on demand).
CustomerRead read_customer_on_instance(int instance, const char* account, slcust_rec* customer,
                                       slcust_xstruct* extension = nullptr, int extension_file = -1);

// The customer a document shows, read through the handle: true when found,
// false when missing. A failed read also answers false, and marks the run's
// open document failed naming the account (row_read), so that the document
// is rolled back rather than stored as though the customer were missing.
bool document_customer(int handle, const char* account, slcust_rec* customer);

// Deleting the EC extension row of an entity (customer, supplier, product,
// document header or line) by its kind number.
#pragma once

#include "src/tax/ec/ec_rows.h"

// Deletes the row of the key in the extension table of the kind. With a
// handle given the row is read and erased through it; a supplier (kind 1)
// without a handle is looked up in the named company's table (empty: this
// one); every other kind goes through the table's own handle, whose instance
// is closed afterwards. An order header's deletion is recorded in the
// order-header audit. -1 when a row was deleted, 0 when none was (missing
// row, kind 10 or above 14, or EC trade statistics not in use). A deletion
// that failed (the row held by another user, a table that fails) answers 0
// too, but with its failure in the status code (never -2) and the document
// in hand marked failed, or the run's log told when no transaction is open.
int ec_extension_delete(const char* key, int kind, int handle, int handle_given, const char* company);

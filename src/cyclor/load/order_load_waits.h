// Rows the load reads with their lock while another user may hold them: at
// a terminal with no transaction open the operator is asked, as each step's
// pop-up says; inside the order's transaction, or in a run without operator,
// the wait is bounded, and once the bound passes the order's transaction is
// failed, so the order is rolled back and its standard order left due.
#pragma once

#include <functional>
#include <string>

// Reads the row of the key (key 1, exact) with its lock. While it is held,
// ask() shows the step's pop-up at a terminal outside a transaction and
// answers whether to read again. what names the row for the roll-back
// ("stock row 01WIDGET"). The read's status.
int load_read_locked(int handle, const std::string& key, void* row, int length, const std::string& what,
                     const std::function<bool()>& ask);

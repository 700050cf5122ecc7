// Failed reads of stock rows: the message to the operator, or the end of the run.
#pragma once

// Shows "stock_error" with the status, runs the stock exit hooks and ends the
// program as failed (its open transaction rolled back first).
[[noreturn]] void stock_error_exit(int status);

// A failed read of a stock row told to the operator: "prod_not_on_file" for
// a missing row (-2), "record_in_use" for a held one (-8); any other status
// ends the run through stock_error_exit.
void stock_read_error(int status);

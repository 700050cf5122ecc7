// The end of a run whose stock row cannot be read.
#pragma once

// Shows "stock_error" with the status, runs the stock exit hooks and ends the
// program.
[[noreturn]] void stock_error_exit(int status);

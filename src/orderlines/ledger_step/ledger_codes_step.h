// The ledger codes step of a stock or service line: its nominal-ledger, job
// and project codes worked out and, when configured, shown on the codes
// screen; and the same without a screen for the stored lines of an order.
#pragma once

#include <string>

struct order_ctx;
struct line_ctx;
struct stock_context;

// 1 after F9 on the codes screen (or when no screen was needed), -2 after F1
// or when the line's project row (DA0558) could not be written (told). A
// new line, or one whose product changed, gets its default codes. The
// lines of an internal customer (DA0432, valued at cost) are not coded: 1
// without the codes routine.
int linestep_ledger_codes(order_ctx* order, line_ctx* line, stock_context* work);

// The line's codes worked out again from their defaults, without a screen
// (for an internal customer's line only blanked). A project row that could
// not be written fails the open transaction.
int line_ledger_codes_refresh(order_ctx* order, line_ctx* line);

// The key a line is stored under (line_store): its own, or for a new line
// the number the store gives it - with a pending insert that of the empty
// line the insert left. Rows of a new line made before its store take it.
std::string ledger_codes_step_line_key_of(const order_ctx& order, const line_ctx& line);

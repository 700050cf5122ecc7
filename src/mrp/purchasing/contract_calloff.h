// Recording call-offs against purchase contracts: the quantities and values
// called off, the completion of the line and the contract, and the links of
// purchase-order lines to contract lines (poconpo.m).
#pragma once

// The flags of contract_calloff_update.
namespace calloff_flag {
inline constexpr int line_completed = 1;
inline constexpr int contract_completed = 2;
}  // namespace calloff_flag
// contract_calloff_update's answer when nothing was recorded: a row another
// user held beyond the bounded wait (nothing asks the operator inside the
// transaction), or a row could not be written (the transaction is rolled
// back whole).
inline constexpr int calloff_not_recorded = -1;

// Records the call-off of the quantity from the contract line (4 characters,
// as keyed) by the order line of the 14-character reference (order 10 and
// line 4): the header's value and the line's quantity called off, both
// completion flags, the line's commitment (its coding replaced by the value
// still to call off: 0 once the line or the contract is completed; at the
// contract's own rate, else rate, else 1) and the link of the order line
// (written once; with the delete flag set, removed instead). Header, line,
// commitment and link commit together. The flags of what became completed,
// or calloff_not_recorded. The line's outstanding value goes to
// outstanding when given. A missing contract or line ends the run.
int contract_calloff_update(const char* contract, const char* contract_line, const char* order_reference,
                            int delete_flag, double rate, double quantity, double* outstanding = nullptr);

// Removes every link of the purchase order's lines; false when one could not
// be removed (the caller's transaction, if any, is marked failed).
bool po_contract_links_delete(const char* order);

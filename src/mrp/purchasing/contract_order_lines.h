// What purchase orders take from a purchase contract: the contract's
// comment lines, whether an order line's product is on the contract, and
// whether a receipt against it may go ahead.
#pragma once

struct podet_rec;

// Appends the contract's comment lines to the purchase order, numbered on
// from its first free line number, in one transaction. False when a line
// could not be written (nothing is kept).
bool contract_comments_to_po(const char* order, const char* contract);
// Whether a receipt against the contract line (or, with no line, the
// contract) must be rejected because it is suspended: with "POCONRECV"
// "YES" a pop-up says so and the answer is 1 (line) or 2 (contract); with
// "WARN" a pop-up warns and the answer is 0, as it is otherwise.
int contract_receipt_check(const char* contract, const char* line_no);
// -1 when the order line's warehouse and product appear on the contract with
// that line type; 0 otherwise, and always for comment lines ("C").
int schedule_has_product(char line_type, const char* contract, const podet_rec& order_line);

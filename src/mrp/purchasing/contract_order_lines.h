// What a purchase order takes from a purchase contract: the contract's
// comment lines, and whether an order line's product is on the contract.
#pragma once

struct podet_rec;

// Appends the contract's comment lines to the purchase order, numbered on
// from its first free line number, in one transaction. False when a line
// could not be written (nothing is kept).
bool contract_comments_to_po(const char* order, const char* contract);
// -1 when the order line's warehouse and product appear on the contract with
// that line type; 0 otherwise, and always for comment lines ("C").
int schedule_has_product(char line_type, const char* contract, const podet_rec& order_line);

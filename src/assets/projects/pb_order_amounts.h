// The committed order amount of a purchase order line's project-BOM link.
#pragma once

// Adds the amount to the committed order amount of the link detail that the
// purchase order line (order number 10 and line number 4 joined) is tied to.
// -1 when the link and its detail were found, else 0 and nothing changed;
// a detail that cannot be read or written marks the open transaction failed.
int pb_commit_order_amount(const char* reference, double amount);

// The choice of a name and address from the customers, the suppliers or the
// general addresses, as the installed ledgers allow.
#pragma once

// Offers the lists ("customers_by_code", "customers_by_alpha" with the
// sales ledger, "suppliers_by_code", "suppliers_by_alpha" with the purchase
// ledger, "general_addresses"; the general addresses without asking when
// neither ledger is installed). -1 when an address was chosen: its code
// into code (11 bytes at least) and its name and five address lines into
// lines, else 0.
int pick_address(char* code, char (*lines)[33]);
// The same without the lines.
int pick_address_code(char* code);

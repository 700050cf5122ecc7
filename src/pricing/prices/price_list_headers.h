// The look-ups of price-list headers (the rows with a blank product) of
// oplist.m (sales) and polist.m (purchase): all lists, one account's lists,
// or the accounts that have one list.
#pragma once

// All list headers from the key; on F9 (true) the chosen header's code (33
// characters) is in the key buffer. price_list_pick_b is the same window.
int price_list_pick(int handle, char* key, int purchase);
int price_list_pick_b(int handle, char* key, int purchase);
// The sales list headers of oplist.m from the start; on F9 (1) the list
// code (3 characters) is copied out.
int price_list_code_pick(char* code);
// The headers of the account's lists (all lists when the account is blank);
// on F9 (true) the list code (4 bytes) and the account (9 bytes) come back.
int account_price_lists(char* account, char* list_code, int handle, char* key, int purchase);
// account_price_lists over polist.m in purchase mode.
int supplier_price_lists(char* account, char* list_code);
// The headers of one list code, one row per account that has it; on F9
// (true) the list code and the account come back.
int list_accounts(char* account, char* list_code, int handle, char* key, int purchase);

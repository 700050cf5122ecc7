// The program "customer_info": the customer product information rows
// maintained on form "main".
#pragma once

// Selects a customer and product (or a row through the look-ups) and edits
// its row, until F1 on the customer field; then ends the run.
[[noreturn]] void customer_info_program();

// F5 of the edit: every last price of the product and customer
// ("%-20.20s%-8.8s") erased, inside the caller's transaction. False when a
// row could not be read or erased, or another user holds one (the caller
// then rolls the whole deletion back rather than wait inside it).
bool custinf_delete_last_prices(const char* pair);

// The description of the product (stock.m key 2); a missing product ends
// the run ("stock_gone").
const char* stock_read_k2(const char* product);

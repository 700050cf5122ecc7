// The EC trade details of a customer or supplier shown on their own form.
#pragma once

// 0 when EC trade statistics are not in use (nothing shown). Otherwise shows
// the EC details of the customer (kind 0, slcuste.m) or supplier (kind 1,
// plsuppe.m of the company; blank: the current one) on form
// "ec_trade_cust_supp" of application "sy", "ec_trade", waits for one key
// and answers -1. Only the display mode (any mode but 0) is built; mode 0
// answers 0 and shows nothing.
int ec_cust_supp_details(const char* account, int kind, int mode, const char* company);

// Look-ups of contracts, of the contracts a customer is an authorised user
// of, and of customers for a contract.
#pragma once

// rbcontu.m by user over the range (low, high) from the user; contracts
// before the given one hidden when one is given. 1 with the chosen row's
// contract copied back.
int contract_user_browse(char* contract, const char* customer, const char* high, int quick);
// slcust.m by number (order 1) or alpha (2), or the operator's choice (-1);
// without the no-filter flag only customers of the currency. 1 with the
// chosen customer copied back.
int contract_customer_browse(char* customer, int order, int quick, int no_filter, const char* currency);
// rbconth.m from the contract, up to the high key when one is given. 1 with
// the chosen contract copied back.
int contract_browse(char* contract, const char* high, int quick);

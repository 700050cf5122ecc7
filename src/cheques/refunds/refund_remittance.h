// The remittance advice of a sales-ledger refund: the customer's name and
// address, a line for each item the refund settles (and for what it leaves
// unallocated and its discount), and the total; an advice that runs over
// its page goes on as a continuation.
#pragma once

#include <string>

#include "src/cheques/refunds/refund_rows.h"
#include "src/tables/cash_book/sales_cash_layout.h"

// The customer's name and four address lines (slcust.m); blank when the
// customer cannot be read.
void read_customer_address(const char* customer, std::string* name, std::string address[4]);

// The line's currency, or the base currency when it is blank.
std::string remittance_payment_currency(const slcash_rec& line);

// The blocks "companyname" (empty lines) and "suppliername" of the refund.
int print_remittance_header(const slcash_rec& line);
// One "rem_detail" block, the amount "%-20.*f" at the decimals; returns the
// print status (printstatus::page_full when the page had no room for it).
int print_remittance_line(const slcash_rec& line, const refund_remittance_line& detail, int decimals);
// The block "rem_total": the refund amount when final, else the text of
// "continued".
int print_remittance_total(const slcash_rec& line, int decimals, int page, bool final, const char* cheque_number);

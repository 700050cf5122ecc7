// Confirmation windows of a contract's customer and bill-to and of an
// installed system's owner, and the bill-to a contract row falls back to.
#pragma once

// Shows the customer and its effective bill-to (and the contract when not
// blank) on the form, or on "customer_details" of "rb"/"system" when the
// form name is blank; waits for F9 and leaves the key at F8.
void customer_details_window(const char* form, const char* customer, const char* bill_to, const char* contract,
                             int file);
// The same for an installed system, its owner and its customer.
void system_owner_window(const char* form, const char* owner, const char* customer, const char* system);
// Binds and shows the customer's block of fields under the prefix on the
// current form; 1 when the customer exists, else 0 (its name then says so).
int customer_block_show(const char* form, const char* prefix, const char* customer);
// The bill-to customer of a contract row of the file (106 user, 116
// section): the bill-to given, else the contract's default (or, for a
// section, the user's), else the customer's own bill-to account, else the
// customer; a candidate of another currency than the customer's gives the
// customer. A buffer of its own.
const char* effective_bill_to(const char* contract, const char* customer, const char* bill_to, int file);

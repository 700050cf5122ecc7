// The customer rows that a posted document touches (cost-of-sales total,
// last invoice date, order balance) and the run's fatal error line.
#pragma once

#include <string>

struct invoice_run;

// The statement account's cost-of-sales total, the last invoice date of the
// invoice account and of the order's customer, then the order balance.
void update_customer_accounts(invoice_run& run);

// One update of run.cust_account (nothing when blank): the cost-of-sales
// total while run.main_account is set, else the last invoice date. A missing
// customer is logged and counted; a customer held by another user past the
// run's wait (bounded, asking nothing, inside the document's transaction)
// fails the document; any other read error ends the run.
void update_customer_account(invoice_run& run);

// Ends the run with the message "customer_error" for a read status.
[[noreturn]] void customer_error(invoice_run& run, int status);

// Rolls back the document in hand, shows the text, logs it on the system
// print file with the order number, disconnects the sales-tax handles and
// ends the program as failed (exit status 1).
[[noreturn]] void system_error(invoice_run& run, const std::string& text);

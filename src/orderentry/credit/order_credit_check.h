// The credit check of a sales order in order entry: whether the customer's
// credit stops the order, the status that follows and the operator's
// override of a credit stop.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// Runs the check for the order's customer (the general credit control of
// "SLCREDGEN", else the order-input library's) with the value already
// counted in the customer's order balance; sets the credit-stopped flag and
// the outstanding balance and shows the figures.
void order_credit_check(order_cycle* cycle, double counted_value);

// The credit figures on "main": a limit of -2 blanks them and shows
// "no_credit_check"; otherwise the limit, the outstanding balance and the
// customer's ledger balance in the value format.
void credit_limit_show(const ophead_rec& header, const slcust_rec& customer, double outstanding,
                       const char* value_format);

// The status a credit check gives a sales order: a stop turns "5" (and "6"
// with trelka) into "2", then "4" into "3"; no stop turns "2" into "5" and
// "3" into "4".
char status_after_credit_check(char status, bool stopped, bool trelka);

// The status at completion: the check (given zero as the value counted when
// the customer changed), the status it gives, and, under "OPCRLIM", the
// override of a stop at "2" or "3" (F9 releases; with trelka an order that
// was at "6" returns to it).
void completion_credit_status(order_cycle* cycle);

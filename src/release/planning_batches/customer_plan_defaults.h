// The customer's transport-planning defaults as a planning batch uses them:
// whether they apply, and a plan row made from them.
#pragma once

#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/release/transport/transport_tables.h"

struct slcust_rec;

// Reads the customer with its transport-planning columns: 2 when the
// customer and its transport-planning row exist, 1 when the customer has no
// such row (columns then zero), 0 when the customer is missing.
int customer_transport_row(const char* customer, slcust_rec* account, slcust_xstruct* row);

// -1 when "OPTPLBLNKO" is "YES" and the customer has a transport-planning row
// (its columns read into row), else 0; a customer without that row is
// written to the system log ("customer_extension").
int customer_tp_defaults(const char* customer, slcust_xstruct* row);
// The plan fields of the defaults into the plan row (key and batch kept).
void plan_row_from_customer(const slcust_xstruct& defaults, opordtp_rec* plan);
// Writes the plan of the key made from the defaults; false when it could not
// be written (the status code says why).
[[nodiscard]] bool plan_from_customer_defaults(const char* key, const slcust_xstruct& defaults);

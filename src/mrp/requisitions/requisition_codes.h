// The value decimals of a requisition's currency and the check of the code
// a requisition line names.
#pragma once

#include "src/purchasing/requisition_tables.h"

// The value decimals of the currency in the company; "LOCALDEC" when the
// currency is blank or has no rate there.
int pq_currency_decimals(const char* company, const char* currency);
// Checks the line's product (with a warehouse) or service (without): a
// stock line needs the requisition's company to be blank, the working
// company or the "POSTLEDGER" company, else "stock_company_bad"; an unknown
// product pops up "product_code_invalid", an unknown service
// "service_code_invalid" (0). 1 with the line kind set to "P" or "S".
int pq_code_check(poreqd_rec* line, const poreq_rec& header);

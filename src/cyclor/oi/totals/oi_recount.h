// Recount of a stored order: the currency context built from system keys,
// the order currency set from the customer, and the totals counted from the
// lines into the header (oi_order_totals).
#pragma once

#include "src/cyclor/oi/order_context.h"

// Recounts the order of the header from its lines and stores the totals in
// the header (nothing when its customer is missing). tax_details is passed
// through to the line-tax routine.
void oi_recount_order(ophead_rec* header, ophead_xstruct* header_ext, opheadl_rec* tax_details);
// Sets the order currency of the context: its decimals and formats and, for
// a foreign currency, the rate (into the shared rate record). A missing rate
// clears the code after the pop-up "rate_missing", or ends order and invoice
// entry with it when "OPWARNCURR" is "FORBIDDEN".
void oi_order_currency(currency_ctx* currency, const char* currency_code, int currency_handle);

// Recount of a stored order: the currency context built from system keys,
// the order currency set from the customer, and the totals counted from the
// lines into the header (oi_order_totals).
#pragma once

#include <vector>

#include "src/cyclor/oi/order_context.h"

// Recounts the order of the header from its lines and stores the totals in
// the header (nothing when its customer is missing, or its lines cannot all
// be read). tax_details is passed through to the line-tax routine;
// lines_in_hand, when given, are the order's lines as oi_sum_order_lines
// takes them.
void oi_recount_order(ophead_rec* header, ophead_xstruct* header_ext, opheadl_rec* tax_details,
                      const std::vector<opdet_rec>* lines_in_hand = nullptr);
// The same count, its totals put into the caller's copy of the header alone
// (oi_totals_into_header), for a caller that rewrites the header itself;
// false, the header unchanged, when its customer is missing or cannot be
// read, or its lines cannot all be read.
bool oi_recount_into_header(ophead_rec* header, ophead_xstruct* header_ext, opheadl_rec* tax_details,
                            const std::vector<opdet_rec>* lines_in_hand);
// Sets the order currency of the context: its decimals and formats and, for
// a foreign currency, the rate (into the shared rate record). A missing rate
// clears the code after the pop-up "rate_missing", or ends order and invoice
// entry with it when "OPWARNCURR" is "FORBIDDEN".
void oi_order_currency(currency_ctx* currency, const char* currency_code, int currency_handle);

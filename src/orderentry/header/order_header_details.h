// The header details of an order in order entry: the status settled with
// the credit check, the addresses, then the commercial codes; F9 on the
// codes writes the header.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

enum class details_result {
  written,       // the header is written: the lines follow
  back_to_main,  // F1 on the addresses, or the address entry abandoned
  restart,       // the header could not be written: the cycle starts again
};

details_result order_header_details(order_cycle* cycle);

// With currency conversions (DA0659) the order's currency on "main".
void order_header_details_show_currency(const order_cycle& cycle);

// Whether an order with this back-to-back flag and required date is a
// forward order: its required date on or after the forward limit.
bool forward_order(const ophead_rec& header, long forward_limit);

// The refusal of a header's price list, or null: a given list must have its
// list row ("list_not_on_file") in the order's currency, blank meaning the
// base currency ("different_currency"); a blank list under "OPFOLIO" is
// "mandatory_list".
const char* price_list_refusal(const char* price_list, const char* order_currency, bool mandatory);

// The settlement discount texts of the details: a rate with at most five
// decimals ("discount_invalid"), whole days not below 0 ("days_invalid").
const char* settlement_refusal(const char* rate_text, const char* days_text);

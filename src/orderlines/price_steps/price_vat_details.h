// The VAT details window the price and value entries show beside a line,
// and the price format of their price fields.
#pragma once

struct order_ctx;
struct line_ctx;

// When the order shows VAT: the line's VAT details filled in (the
// Australian tax window with DA0418), its VAT and gross kept for the
// alternative-currency window; otherwise nothing is kept.
void price_vat_details_show(order_ctx* order, line_ctx* line);
// Closes both VAT details forms.
void price_vat_details_close();

// The form format of a price in the order's currency.
const char* price_field_format(const order_ctx* order);

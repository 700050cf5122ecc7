// How the amounts and quantities of an order are counted and shown: the
// order's currency and its decimals, the decimals of a line's two units, the
// stock-unit quantities of a line, the margin of the order and the test for
// a partly back-ordered line.
#pragma once

#include <cstdint>

#include "src/cyclor/oi/order_context.h"

// Puts the order's currency into the context: the local decimals first; for
// a currency code, its rate (with DA0659 through the dated conversion, whose
// missing rate the conversion tells, after the open transaction; otherwise
// through the rate tables, a missing rate shown as "rate_missing" and the
// order left in local currency) and its decimals.
void oi_set_currency(currency_ctx* currency, const char* code, const char* unused = nullptr);

// Sets the current line's quantity decimals in its stock unit and its unit of
// sale, rebuilds the quantity formats and tells whether the line has two units.
void oi_line_decimals(order_ctx* order, line_ctx* line);

// Turns the quantities entered in the line's unit of sale into stock-unit
// quantities: ordered (and allocated with back orders) in order entry,
// despatched (and allocated when kept) in invoice entry.
void oi_line_stock_qtys(std::uint32_t mode, std::int32_t back_orders, std::int32_t ordered_qty_kept,
                        const currency_ctx* currency, opdet_rec* line);

// Sets the margin percentage of the totals, kept within -999 and 9999.
order_totals* oi_margin_percent(order_totals* totals);

// -1 when an existing, allocated line of a (not forward) order with back
// orders holds less allocated than ordered, but more than nothing.
int oi_line_short(std::int32_t back_orders, std::int32_t reading, const ophead_rec* header, const opdet_rec* line,
                  const line_summary* summary);

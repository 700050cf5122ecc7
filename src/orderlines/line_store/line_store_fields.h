// Fields the store sets on an order line before it is written: the rate of
// the order's currency and the customs details of the line's VAT code.
#pragma once

struct order_ctx;
struct line_ctx;

// 1 when the line takes the order's currency rate as it is stored: the order
// has a currency and the line is a service line, a new line that is no
// comment, or an existing one that is no comment whose stock key changed.
int line_takes_currency_rate(const order_ctx* order, const line_ctx* line);

// Puts the rate and operator of the order's currency into the line's rate
// field (9 decimals): with dated conversions those of the shared conversion
// record, else the order's exchange rate with operator "/".
void line_currency_rate(const order_ctx* order, line_ctx* line);

// Copies the customs duty rate and account of the line's VAT code (of the
// default code, the first three characters of "OPVATCODE", when the line
// has none) into the line's extension. Nothing when the code is not found.
void line_vat_supplement(line_ctx* line);

// The defaults of a new line and its texts: the quantity texts, as the line
// form and the multiple-unit screen show them, and the blanking of text groups.
#pragma once

#include "src/cyclor/oi/order_context.h"

// The two quantity texts of the line form (in the unit of sale when the
// line has two units, else in the stock unit). Order entry: the ordered
// quantity, and the allocated one when back orders are allowed on an order
// that allocates. Invoice entry: the despatched quantity, and the ordered
// one when it is kept apart. With two units the stock-unit pair follows.
void oi_quantity_texts(int two_units, unsigned mode, int back_orders, int ordered_qty_kept, const currency_ctx* currency,
                       const opdet_rec* line, price_text_block* texts);
// The two stock-unit quantity texts by the same rules.
void oi_stock_qty_texts(unsigned mode, int back_orders, int ordered_qty_kept, const currency_ctx* currency,
                        const opdet_rec* line, price_text_block* texts);

// The price, discount, value and weight texts of the line (costs shown in
// the currency's value format when converted amounts use its decimals).
// With two units the multiple-unit screen's price texts follow the
// selling-unit prices. A bundle component shows no value.
void oi_price_texts(int list_unit_price, int two_units, const currency_ctx* currency, const opdet_rec* line,
                    price_text_block* texts);

// Blanks the two quantity texts, the weight text and the first half of the
// back-order pick text.
void oi_clear_price_texts(line_ctx* line_ctx);
// Blanks the two stock-unit quantity texts and the second half of the
// back-order pick text.
void oi_clear_unit_texts(line_ctx* line_ctx);

// Blanks the remaining line-entry texts (the stock-unit quantity texts and
// the second half of the back-order pick text).
void oi_clear_entry_texts(line_ctx* line_ctx);

// The defaults of a new line: the header's make flag (never in direct
// invoice entry: "N"), the header extension columns new lines take (partial
// release, order type) and every text of the line blanked.
void oi_new_line_defaults(order_ctx* order, line_ctx* line_ctx);

// The quantity and price texts of the line again (its discount as the
// special-price figure), the header's status as its make flag when it has
// none, and the back-order pick text.
void oi_line_price_show(order_ctx* order, line_ctx* line_ctx);

// The quantity texts of an existing line from its row (none for a comment
// line): ordered and, in sales order entry, allocated, else despatched
// quantity in the unit of sale. Marks the line as read and unchanged with
// one unit; in direct invoice entry an allocated quantity keeps the
// ordered quantity apart.
void oi_line_qty_texts(unsigned mode, line_ctx* line_ctx);

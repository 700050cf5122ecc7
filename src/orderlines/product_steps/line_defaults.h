// What the product and service steps share: whether a line takes fresh
// defaults, its VAT codes from the matrix, its prices in the order's
// currency and the short-line test of a changed line.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;
struct opdet_rec;

// True for a new line, or an existing one whose warehouse or product differs
// from what it was fetched with.
bool line_takes_defaults(const line_ctx* line);

// True for an existing line whose warehouse or product changed.
bool line_stock_key_changed(const line_ctx* line);

// The VAT code of the line from the matrix (the customer's tax class of the
// header, the item's class), the tax class flag, and with "OPSUPPVAT" "YES"
// or DA0483 (for a service also DA0691) the supplementary code the
// replacement leaves; blank without a VAT code.
void line_vat_defaults(order_ctx* order, line_ctx* line, const char* item_tax_class, char tax_flag,
                       bool service_item = false);

// The supplementary VAT code that the replacement of the line's VAT code
// leaves (the line then holds the replacing code; with DA0370 only a
// replacement of kind "R "); empty without a VAT code.
void line_supp_vat_code(opdet_rec* line);

// The texts a product or a service gives a new line.
struct line_item_texts {
  const char* description;       // 20 characters
  const char* long_description;  // 40 characters
  const char* pricing_unit;      // 6 characters
  const char* analysis[3];       // 10 characters each
};

// Transaction codes by their defaults, factor 1 and operator "*" for both
// unit pairs, and the item's texts on the line.
void line_item_defaults(order_ctx* order, line_ctx* line, const line_item_texts& texts);

// List price, price and (when positive or asked for) cost of the line from
// the base currency into the order's.
void line_prices_to_order_currency(const order_ctx* order, line_ctx* line, bool positive_cost_only);

// With a mandatory price list ("OPFOLIO") the line's product must be on the
// order's list for its customer ("not_on_list"); true when it may be used.
bool line_price_list_ok(const order_ctx* order, const line_ctx* line);

// The short-line test of the line, kept in the work area: none in the
// invoice program (direct invoices and credit notes). An existing line to
// be back-ordered whose warehouse or product changed is refused
// ("backorder_line"): 0; else 1.
int line_short_check(order_ctx* order, line_ctx* line, stock_context* work);

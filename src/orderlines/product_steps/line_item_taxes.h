// What a new stock or service line takes from its item's extension: the
// Indian excise and use codes from their matrices, the three regional tax
// texts and the tax-extension value.
#pragma once

struct order_ctx;
struct line_ctx;

// The tax figures of a product's or a service's extension row.
struct line_item_tax_source {
  const char* excise_type;   // item class of the excise matrix
  const char* use_type;      // item class of the use matrix
  const char* regional[3];   // the three regional tax texts
  double tax_value;          // the item's tax-extension value, base currency
};

// Select, for the next read of a stock or a service row with its
// extension, the extension tables that hold the figures above.
void stock_tax_extensions_select();
void service_tax_extensions_select();

// Legal-paper India: the line's excise and use codes from the matrices of
// the customer's classes and the item's; other regimes leave them.
void line_fiscal_codes_default(const order_ctx* order, line_ctx* line, const line_item_tax_source& item);

// With DA0512 or DA0263 the line takes the item's three regional tax texts.
void line_regional_texts_default(line_ctx* line, const line_item_tax_source& item);

// With DA0483 the line's tax-extension value is the item's, converted back
// from the order's currency.
void line_tax_value_default(const order_ctx* order, line_ctx* line, const line_item_tax_source& item);

// Legal paper: a line entered by its sales description takes that
// description as its long description.
void line_preset_description(line_ctx* line);

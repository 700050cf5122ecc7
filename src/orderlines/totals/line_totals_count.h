// How one order line counts in the order totals: its amounts as it stands or
// as it was read, added to or taken out of the totals.
#pragma once

struct order_ctx;
struct line_ctx;
struct opdet_rec;

struct line_total_amounts {
  double value;
  double gross;        // value with VAT, supplementary VAT and excise
  double cost;         // quantity x cost
  double weight;       // quantity x unit weight
  double volume;       // quantity x product volume, with volumes in use
  double allocated;
  double legal_paper;  // the legal-paper difference
};

// The line as it stands, its quantities taken as the given one.
line_total_amounts line_amounts_now(order_ctx* order, const line_ctx* line, double quantity);
// The line as it was read (its before-image), with the given quantity.
line_total_amounts line_amounts_before(order_ctx* order, const line_ctx* line, double quantity);

// Adds (sign 1) or takes out (-1) the amounts, each as the line's kind
// counts it (a bundle component adds nothing of its own); the allocated
// quantity only when asked, rounded to the quantity decimals.
void line_totals_count(order_ctx* order, const opdet_rec& row, const line_total_amounts& amounts, int sign,
                       bool with_allocated);

// The legal-paper rules of the line array.
#include "src/orderlines/line_steps/line_legal_paper.h"

#include <cstdio>

#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderlines/line_steps/line_kind.h"
#include "src/tax/sales_description.h"

// Lets a sales type typed as the product stand for a warehouse and product, and keeps stock lines
// off orders marked as moving none. lp_sales_type_resolve swaps the typed text for the real codes
// and keeps it in lp_preset. lp_preset_show puts it back for entry, so the resolve must run again
// afterwards.
void lp_preset_show(line_ctx* line) {
  if (!LegalPaperMode() || blank_text(line->lp_preset, 20)) return;
  opdet_rec& row = line->line;
  std::snprintf(row.warehouse, sizeof row.warehouse, "  ");
  std::snprintf(row.product, sizeof row.product, "%s", line->lp_preset);
}

void lp_sales_type_resolve(line_ctx* line) {
  if (!LegalPaperMode()) return;
  opdet_rec& row = line->line;
  char warehouse[3] = {}, product[21] = {};
  if (blank_text(row.warehouse, 2) && !blank_text(row.product, 20) &&
      lp_description_product(row.product, warehouse, product)) {
    // The typed text is saved first, because the product field is overwritten two lines below.
    std::snprintf(line->lp_preset, sizeof line->lp_preset, "%.20s", row.product);
    std::snprintf(row.warehouse, sizeof row.warehouse, "%s", warehouse);
    std::snprintf(row.product, sizeof row.product, "%s", product);
    return;
  }
  // Clearing it stops an earlier sales type from being shown over codes entered since.
  line->lp_preset[0] = '\0';
}

bool lp_line_kind_allowed(const order_ctx* order, int kind) {
  // An order without a legal-paper row takes lines of any kind.
  if (!LegalPaperMode() || !order->header_lp || order->header_lp->operation_flag[0] != 'n') return true;
  if (kind == line_kind_bits::service || kind == line_kind_bits::comment) return true;
  fpopmsg("no_post_no_stock", 0);
  return false;
}

// The totals and closing screens after the lines of invoice entry.
#include "src/orderentry/invoice/header/invoice_after_details.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/charges/rules/rule_cache.h"
#include "src/cyclor/oi/oi_discount_rules.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/charges/order_discount_calc.h"
#include "src/orderentry/invoice/invoice_change.h"
#include "src/orderentry/lookups/line_prompts.h"
#include "src/orderentry/shipping/ship_tail_totals.h"
#include "src/salesledger/customer_internal.h"
#include "src/pricing/prices/price_tables.h"
#include "src/stock/shipping/ship_details.h"
#include "src/tax/legal_paper/legal_paper_dets.h"
#include "src/tax/legal_paper/legal_paper_dets_checks.h"
#include "src/tax/legal_paper/legal_paper_tax.h"
#include "src/tax/registers/sales_tax_details.h"

namespace {

constexpr const char* invoice_after_details_source = "invoice_entry";

bool invoice_after_details_credit(unsigned mode) { return mode & order_mode::credit_note; }
bool legal_paper() { return LegalPaperMode() != 0; }

// With the customer's sales-tax codes the operator may look at the tax
// details; otherwise they are shown where the feature asks.
void tax_view(invoice_document* document) {
  if (UsingProject("DA0460") && !blank_text(document->customer_extension.stax_code, 12)) {
    fkeys(fmsg("at_F1_F9_View_Tax", 0), 0);
    allowkey(fkey::abandon, fkey::accept, 0);
    WRecordSourceLocation("GETKEY", invoice_after_details_source, __LINE__);
    if (getkey(1) == fkey::accept) tax_details_show(&document->header, &document->extension, -1);
    fkeys("", 0);
  } else if (UsingProject("DA0525")) {
    tax_details_show(&document->header, &document->extension, 0);
  }
}

// The number of labels and the packages and weight of the shipment.
void labels_and_ship_tail(invoice_document* document) {
  ophead_rec& header = document->header;
  if (SysKeyYes("OPLABELS", "10"))
    label_quantity_entry(document->existing ? -1 : 0, &header);
  if (!SysKeyYes("OPSHIPTOT", "10") && !legal_paper() && !LegalPaperIndia()) return;
  ship_tail_header_entry(&header, !document->existing || AskRecalcShipTail(), ship_tail_lines::despatched);
}


// With the charge engine the discounts of the lines' products and of the
// document are worked out by it (the header's order discount becomes minus
// their total), and the lines are shown again from the first. The window
// waits with the change's transaction rolled back: nothing is written in it
// before the window. False when the transaction could not be begun again
// (the change is then not stored).
bool charge_engine_discounts(const invoice_document& document, order_ctx* order) {
  CGFilterByProduct("", "", "");
  if (!order_discount_calc_in_turns(document.existing ? 1 : 0, order)) return false;
  char start_key[58] = "";
  oi_clear_rows(order->first_row, order->last_row, 0);
  oi_show_rows(order->first_row, order->last_row, order->show_margin, order->files->opdet,
               document.header.status[0], &document.header, order->currency, start_key, 0, order->unit_mode, 0,
               order->orig_orders, customer_internal(order->customer_ext));
  return true;
}

}  // namespace

void invoice_totals_recount(invoice_document* document) {
  int lines = 0, open = 0, back = 0, page = 0, pages = 0;
  double value = 0;
  const double counted = document->counted_value;
  oi_reset_totals(document->mode, &document->header, &document->totals, &document->currency, document->key,
                  FileHandle(opdet_file, 1), &lines, &open, &back, &page, &pages, 0, 0, &value,
                  &document->header_lp, &document->extension, 0);
  document->counted_value = counted;
}

void after_details(const invoice_entry_run& run, invoice_document* document, order_ctx* order) {
  if (legal_paper())
    lp_header_tax_totals(&document->header_lp, document->key, invoice_line_handle(), document->currency.value_decimals);
  fkeys("", 0);
  const currency_ctx& currency = document->currency;
  // The discounts that change the lines are stored with the header, its
  // totals and the balance; then the order discount the operator enters.
  // The operator confirms the repricing before its transaction.
  const bool reprice = !UsingProject("DA0514") && SysKeyYes("OPPRODDISC", "10") && oi_reprice_confirm();
  if (UsingProject("DA0514") || reprice) {
    bool every_group_had_room = true;
    invoice_change change(run, document);
    if (!change.begun()) return;
    if (reprice)
      every_group_had_room =
          oi_reprice_order(&document->totals, &document->header, FileHandle(opdscnt_file, 1),
                           invoice_line_handle(), currency.value_decimals, currency.value_decimals,
                           currency.value_format, &document->header_lp);
    else if (!charge_engine_discounts(*document, order)) {
      invoice_change_refused(document);
      return;
    }
    if (!change.commit()) return;
    if (!every_group_had_room) fpopmsg("too_many_discount_groups", 0);
  }
  if (!UsingProject("DA0514")) {
    if (!SysKeyYes("OPORDDISC", "10"))
      document->header.order_discount = 0;
    else
      oi_order_discount(&document->totals, &document->header, FileHandle(opdscnt_file, 1), 0,
                        currency.value_decimals, currency.value_field, currency.value_format);
    if (!invoice_change(run, document).commit()) return;
  }
  tax_view(document);
  if (!invoice_after_details_credit(document->mode) || legal_paper()) labels_and_ship_tail(document);
  if (legal_paper())
    lp_document_details_entry(&document->header, &document->header_lp, document->currency.value_decimals,
                              invoice_line_handle(), invoice_after_details_credit(document->mode) ? lp_kind::credit_note : lp_kind::invoice);
}

// The order context of invoice entry filled from its run and document.
#include "src/orderentry/invoice/invoice_order_context.h"

#include <cstdio>

#include "src/common/times/time_texts.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/stock/period_dates.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/prices/price_tables.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"

// Fills one order context from the run's settings, the document's records and a few settings read
// here, so that the order-input library and line entry share a single structure. The context
// mostly holds pointers, either into the document or to tables, rate, counters and texts that are
// members of this object. The document and this object must therefore outlive every use of the
// context, and a copied object would still point into the first one. The table handles are set
// before the order fields.
invoice_order_context::invoice_order_context(const invoice_entry_run& run, invoice_document* document) {
  const invoice_entry_settings& settings = run.settings;
  const bool credit = document->mode & order_mode::credit_note;
  sysdir_ = SysDirHandle(0, 0);
  files_.sysdir = &sysdir_;
  files_.ophead = invoice_header_handle();
  files_.opdet = invoice_line_handle();
  files_.opdet2 = FileHandle(opdet_file, 1);
  files_.slcust = invoice_customer_handle();
  files_.oplist = FileHandle(oplist_file_no, 1);
  files_.opdscnt = FileHandle(opdscnt_file, 1);
  // These handles are copied as they stand, so the run must have opened its coding tables before
  // the context is built.
  files_.opcos = run.coding.opcos;
  files_.jcmast = run.coding.jcmast;
  files_.jcexps = run.coding.jcexps;
  if (settings.stock_installed) files_.stock = FileHandle(stock_file, invoice_update_instance);
  modules_.stock = settings.stock_installed ? 1 : 0;
  modules_.bom = SysKeyYes("BM_INSTAL", "10") ? 1 : 0;
  modules_.mrp = SysKeyYes("MR_INSTAL", "10") ? 1 : 0;
  // A copy of the global rate, so a later change of current_rate does not reach this context.
  rate_ = current_rate;
  load_period_dates(period_dates_, 64);
  // The buffer starts as zeros, so setting the first character alone leaves a terminated
  // one-letter text.
  demand_mode_[0] = settings.demand_mode;
  // Each text is cut to its buffer: 63 characters for the directory, 31 for the three after it.
  std::snprintf(data_dir_, sizeof data_dir_, "%s", SysKeyValue("OPFILESDD", "10"));
  std::snprintf(cost_types_, sizeof cost_types_, "%s", SysKeyValue("OPCOSBRK", "10"));
  std::snprintf(cost_method_, sizeof cost_method_, "%s", SysKeyValue("STLIFOFIFO", "10"));
  std::snprintf(inspection_, sizeof inspection_, "%s", SysKeyValue("STINSPECT", "10"));

  order_.header = &document->header;
  order_.customer = &document->customer;
  order_.customer_ext = &document->customer_extension;
  order_.header_ext = &document->extension;
  order_.header_lp = &document->header_lp;
  order_.rate = &rate_;
  order_.currency = &document->currency;
  order_.files = &files_;
  order_.modules = &modules_;
  order_.totals = &document->totals;
  order_.mode = document->mode;
  // Some flags go over as -1 and others, such as list_unit_price and weighted_cost, as 1. Keep the
  // form of each, since code that compares with a fixed value would tell them apart.
  order_.order_type_changed = document->order_type_changed ? -1 : 0;
  order_.first_row = 1;
  order_.last_row = 8;
  order_.show_margin = settings.show_margin ? -1 : 0;
  order_.unit_mode = settings.multi_unit;
  order_.folio = SysKeyYes("OPFOLIO", "10") ? -1 : 0;
  order_.back_orders = settings.back_orders ? -1 : 0;
  order_.list_unit_price = settings.list_unit_price ? 1 : 0;
  order_.vat_amend = settings.vat_amend ? -1 : 0;
  order_.show_vat = settings.show_vat ? -1 : 0;
  order_.allow_over_despatch = settings.allow_conf ? -1 : 0;
  order_.order_discount = SysKeyYes("OPORDDISC", "10") ? -1 : 0;
  // An invoice with stock installed gives -1. A credit note gives -1 only when credit_moves_stock
  // is set as well, and without stock the result is 0 for both.
  order_.stock_movement = settings.stock_installed && (!credit || settings.credit_moves_stock) ? -1 : 0;
  order_.tranco_on[0] = settings.first_code_check;
  oi_tran_code_kinds(order_.tranco_kinds);
  order_.back_order_lines = &back_lines_;
  order_.open_lines = &open_lines_;
  order_.period_dates = period_dates_;
  order_.demand_mode = demand_mode_;
  order_.cost_types = cost_types_;
  order_.cost_method = cost_method_;
  order_.inspection = inspection_;
  order_.data_dir = data_dir_;
  order_.same_wh = settings.same_warehouse;
  order_.price_point = settings.price_point;
  order_.project_switch = UsingProject("DA0418") ? -1 : 0;
  order_.weighted_cost = settings.weighted_cost ? 1 : 0;
  order_.same_site = settings.same_site ? -1 : 0;
  if (UsingProject("DA0526")) current_time_text(order_.entry_time);
}

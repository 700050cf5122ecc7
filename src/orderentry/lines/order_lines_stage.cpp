// The line stage of an order: the order context, the line entry and the
// order-level details that follow it.
#include "src/orderentry/lines/order_lines_stage.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/charges/rules/rule_cache.h"
#include "src/datafile/settings/using_da.h"
#include "src/cyclor/oi/oi_discount_rules.h"
#include "src/discounts/charges/order_discount_calc.h"
#include "src/cyclor/oi/oi_header_routines.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/standard_comment_row.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/oi_transaction_codes.h"
#include "src/common/times/time_texts.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderentry/credit/order_credit_check.h"
#include "src/orderentry/cycle/order_change.h"
#include "src/orderentry/header/order_header_transport.h"
#include "src/orderentry/header/order_header_write.h"
#include "src/orderentry/header/order_tax_details.h"
#include "src/orderentry/lookups/line_prompts.h"
#include "src/orderentry/shipping/ship_tail_totals.h"
#include "src/orderlines/line_steps/order_lines_entry.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_pages.h"
#include "src/salesledger/customer_internal.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/stock/period_dates.h"
#include "src/pricing/prices/price_tables.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/rows/warehouse_table.h"
#include "src/stock/shipping/ship_details.h"
#include "src/tax/legal_paper/legal_paper_dets.h"
#include "src/tax/legal_paper/legal_paper_dets_checks.h"
#include "src/tax/legal_paper/legal_paper_tax.h"

namespace {

// Takes an order through its lines and the details that follow them. order_lines_stage locks the
// header, brings totals and credit up to date, sets up the order context and runs the line entry,
// then locks the header again for after_details. The context holds pointers into the order cycle,
// so line entry and the later steps work on the same header, totals and counters. Changes to the
// order's value go through order_change or the settlement object, which keep header, totals and
// balance together in one transaction.
constexpr int period_capacity = 64;
// One table serves every context: order_context_setup fills it and stores its address, so the
// array must outlive the call and cannot be a local.
std::int32_t period_table[period_capacity];
constexpr int order_lines_stage_opserv_file = 7;
constexpr int stunitc_file = 21;
constexpr int cencur_file = 66;
constexpr int order_lines_stage_oppick_file = 805;

void open_line_form(order_cycle* c) {
  // The form is chosen from the mode word first, because oi_line_form returns the choice made
  // here.
  oi_choose_line_form(c->run->mode->word);
  openform(oi_line_form());
}

// What order entry stores with each row of the lines: the order's totals
// counted again into its header and the change of its value in the
// customer's order balance, in the row's transaction.
class order_line_settlement final : public line_entry_settlement {
 public:
  explicit order_line_settlement(order_cycle* c) : c_(c) {}
  // The new value waits in value_ until the row's transaction has ended; counted_value is not
  // touched yet.
  bool settle(order_ctx*) override { return order_value_settled(c_, &value_); }
  void ended(order_ctx*, bool committed) override {
    if (committed) {
      // Only a committed row moves counted_value on. After a rollback it still matches the stored
      // balance, so the next change is measured from the right figure.
      c_->counted_value = value_;
      return;
    }
    order_change_refused(c_);
  }

 private:
  order_cycle* c_;
  double value_ = 0;
};

// The discounts of the order's products and the order, then its totals
// counted again: each change stored with its header, totals and balance.
// The product discounts and the charge engine's discounts change the lines
// in one transaction; the order discount the operator enters is stored in
// the next. The operator confirms the repricing before its transaction; the
// engine's discount window waits with none open.
void order_discounts_and_totals(order_cycle* c) {
  ophead_rec& h = c->order->header;
  // The tests stop at the first that fails, so the operator is not asked when product discounts
  // are off or the charge engine is in use.
  const bool reprice = c->settings->product_discount && !UsingProject("DA0514") && oi_reprice_confirm();
  if (reprice || UsingProject("DA0514")) {
    bool every_group_had_room = true;
    // The change lives inside this block, so it is over before the order discount below starts its
    // own.
    order_change change(c);
    if (!change.begun()) return;
    if (reprice)
      every_group_had_room =
          oi_reprice_order(&c->totals, &h, FileHandle(opdscnt_file, 1), cycle_line_handle(),
                           c->currency.value_decimals, c->currency.value_decimals, c->currency.value_format,
                           &c->order->header_lp);
    if (UsingProject("DA0514")) {
      CGFilterByProduct("", "", "");
      // The window waits with the change's transaction rolled back: nothing
      // is written in it before the window (no repricing under the engine).
      if (!order_discount_calc_in_turns(c->amendment ? 1 : 0, &c->context)) {
        order_change_refused(c);
        return;
      }
    }
    const bool stored = change.commit();
    // The message waits for the commit, so no transaction is open while the operator reads it.
    // When the commit failed it is not shown.
    if (stored && !every_group_had_room) fpopmsg("too_many_discount_groups", 0);
    // Under the engine the work ends here, without the order discount below. After a plain
    // repricing that was stored, control goes on to it.
    if (!stored || UsingProject("DA0514")) return;
  }
  if (c->settings->order_discount)
    oi_order_discount(&c->totals, &h, FileHandle(opdscnt_file, 1), 0, c->currency.value_decimals,
                      c->currency.value_field, c->currency.value_format);
  else
    h.order_discount = 0;
  // This commit is reached whether or not the order was repriced, so the order discount is stored
  // even when the operator declined the repricing.
  order_change(c).commit();
}

// Pick confirmation at "6" (or any order under legal paper) with
// "OPSHIPTOT": the packages and weight, worked out again from the
// allocated lines when the operator asks, then entered.
void order_ship_tail(order_cycle* c) {
  ophead_rec& h = c->order->header;
  const bool legal = LegalPaperMode() != 0 || LegalPaperIndia() != 0;
  // Legal paper passes both tests by itself; without it the order must be in pick confirmation at
  // status "6" and the ship totals setting must be on.
  if (!(pick_confirmation(*c) && h.status[0] == '6') && !legal) return;
  if (!c->settings->ship_totals && !legal) return;
  ship_tail_header_entry(&h, AskRecalcShipTail(), ship_tail_lines::allocated);
}

}  // namespace

void order_totals_recount(order_cycle* c) {
  int lines_read = 0, page = 0, pages = 0;
  double value = 0;
  c->open_lines = 0;
  c->back_order_lines = 0;
  // The lines are counted in local ints and stored in the cycle afterwards; the cycle's own
  // counters stand at 0 during the count.
  int open = 0, back = 0;
  oi_reset_totals(c->run->mode->word, &c->order->header, &c->totals, &c->currency, c->order->header.order_no,
                  cycle_line_handle(), &lines_read, &open, &back, &page, &pages, 0, 0, &value,
                  &c->order->header_lp, &c->header_ext, 0);
  c->open_lines = open;
  c->back_order_lines = back;
}

void order_lines_first_page(order_cycle* c) {
  open_line_form(c);
  int low = 1, high = 1;
  arraylim(oi_line_form(), "product", &low, &high);
  // The form's product array sets the number of rows, eight at most: limits 1 to 12 give 8 rows, 1
  // to 6 give 6.
  const int rows = high - low + 1 > 8 ? 8 : high - low + 1;
  const ophead_rec& h = c->order->header;
  const order_cycle_settings& s = *c->settings;
  char start[32] = "";
  // An order made from original orders lists its lines through the link file, others straight from
  // the line file. Both get an empty start key, so they begin at the first line.
  if (c->order->original_order)
    orig_lines_page(1, rows, s.show_margin, cycle_line_handle(), h.status[0], &h, &c->currency, start, 0,
                    s.unit_mode, 0, FileHandle(oporigx_file, 2), customer_internal(&c->customer_ext));
  else
    oi_show_rows(1, rows, s.show_margin, cycle_line_handle(), h.status[0], &h, &c->currency, start, 0, s.unit_mode,
                 0, 0, customer_internal(&c->customer_ext));
  // The line form was made current for the display; the main form is selected again for the
  // caller.
  useform("main");
}

void order_context_setup(order_cycle* c) {
  order_cycle_settings& s = *c->settings;
  order_files& f = c->files;
  f.sysdir = &s.sysdir;
  f.ophead = cycle_header_handle();
  f.opdet = cycle_line_handle();
  f.opdet2 = FileHandle(opdet_file, 4);
  f.slcust = cycle_customer_handle();
  f.slitem = FileHandle(slitem_file_no, 1);
  f.oplist = FileHandle(oplist_file_no, 1);
  f.opdscnt = FileHandle(opdscnt_file, 1);
  f.opserv = FileHandle(order_lines_stage_opserv_file, 1);
  f.opcomm = FileHandle(opcomm_file, 1);
  f.oppick = FileHandle(order_lines_stage_oppick_file, 2);
  f.cencur = FileHandle(cencur_file, 1);
  f.opcos = s.coding.opcos;
  f.jcmast = s.coding.jcmast;
  f.jcexps = s.coding.jcexps;
  // Files of optional features are opened only when the feature is on, here and for sections and
  // stock below.
  if (c->run->original_orders) f.oporigx = FileHandle(oporigx_file, 2);
  if (s.sections) f.opsect = FileHandle(opsect_file, 2);
  if (s.modules.stock) {
    f.stock = FileHandle(stock_file, 2);
    f.stunitc = FileHandle(stunitc_file, 1);
    f.stkwh = FileHandle(stkwh_file, 1);
  }
  order_ctx& o = c->context;
  // The reset below would wipe this mark, so it is carried over it. Any other value that must
  // survive a new setup needs the same treatment.
  const std::int32_t order_type_changed = o.order_type_changed;  // set by the header codes (DA0476)
  o = order_ctx{};
  o.order_type_changed = order_type_changed;
  // From here the context takes addresses inside the cycle, not copies, so the cycle must stay in
  // place for as long as the context is used.
  o.header = &c->order->header;
  o.customer = &c->customer;
  o.rate = &c->rate;
  o.currency = &c->currency;
  o.files = &c->files;
  o.modules = &s.modules;
  o.totals = &c->totals;
  o.mode = c->run->mode->word;
  // Rows 1 to 8 match the eight-row limit of order_lines_first_page.
  o.first_row = 1;
  o.last_row = 8;
  o.show_margin = s.show_margin;
  o.unit_mode = s.unit_mode;
  // Several settings are turned into the -1 and 0 that the line routines take for on and off;
  // order_lines_stage tests for -1 in the same way.
  o.folio = s.folio ? -1 : 0;
  o.back_orders = order_back_orders(*c) ? -1 : 0;
  o.list_unit_price = s.list_unit_price;
  o.vat_amend = s.vat_amend;
  o.show_vat = s.show_vat;
  o.order_discount = s.order_discount ? -1 : 0;
  // The counters are shared by address, so what line entry counts is seen in the cycle without
  // being copied back.
  o.back_order_lines = &c->back_order_lines;
  o.open_lines = &c->open_lines;
  load_period_dates(period_table, period_capacity);
  o.period_dates = period_table;
  o.cost_method = s.cost_method;
  o.demand_mode = s.demand_mode;
  o.cost_types = s.cost_types;
  o.inspection = s.inspection;
  o.data_dir = s.order_dir;
  o.same_wh = s.warehouse_mode;
  o.project_switch = UsingProject("DA0418") ? -1 : 0;
  o.price_point = s.price_point;
  o.same_site = s.same_site;
  // Just the first code check is set here; the other entries keep the zero of the reset.
  o.tranco_on[0] = s.first_code_check ? -1 : 0;
  oi_tran_code_kinds(o.tranco_kinds);
  o.header_ext = &c->header_ext;
  o.header_lp = &c->order->header_lp;
  if (UsingProject("DA0526")) current_time_text(o.entry_time);
  // The copy takes as many bytes as the context field has, so the setting must be at least that
  // long.
  std::memcpy(o.fqty_calc, s.free_qty_formula, sizeof o.fqty_calc);
  o.customer_ext = &c->customer_ext;
  o.orig_orders = c->order->original_order ? -1 : 0;
  o.sections = s.sections ? -1 : 0;
  std::snprintf(o.section_format, sizeof o.section_format, "%s", s.section_format);
  std::snprintf(o.section_chars, sizeof o.section_chars, "%s", s.section_chars);
}

lines_stage_result order_lines_stage(order_cycle* c) {
  release_order_locks();
  // A header that cannot be locked sends the caller back to the start before anything has been
  // counted or shown.
  if (const int status = lock_order_header(c); status < 0) {
    oi_system_error(status);
    return lines_stage_result::restart;
  }
  // A new order is counted from its stored lines; an amendment keeps the totals it came with.
  if (!c->amendment) order_totals_recount(c);
  // The order's value went to its new customer with the header: the new
  // customer's credit is checked.
  if (c->customer_changed) order_credit_check(c, c->counted_value);
  if (transport_planning_on()) read_customer_extended(c->order->header.customer, &c->customer, &c->customer_ext);
  // The header lock is given up before line entry, so that it is not held while the operator
  // types.
  release_order_locks();
  open_line_form(c);
  order_context_setup(c);
  // The mark is cleared before line entry, so the test after it sees an F11 from this entry alone.
  c->context.ended_by_f11 = 0;
  order_line_settlement settlement(c);
  order_lines_entry(&c->context, 0, &settlement);
  // Going back to the header skips the second lock and the order-level details, which run when the
  // lines are really finished.
  if (UsingDA0723() && c->context.ended_by_f11 == -1) return lines_stage_result::back_to_header;
  // The lock given up before line entry is taken again for the header changes in after_details.
  // Failing here aborts, since the lines are already stored and a restart would not undo them.
  if (lock_order_header(c) < 0) aborterr("Failed to write Audit Record (HD)");
  after_details(c);
  return lines_stage_result::complete;
}

void after_details(order_cycle* c) {
  ophead_rec& h = c->order->header;
  const bool legal_paper = LegalPaperMode() != 0;
  // The tax totals are taken from the lines as entered, before the discounts and the tax details
  // offer, and the document details at the end use the same header record.
  if (legal_paper)
    lp_header_tax_totals(&c->order->header_lp, c->order->number, cycle_line_handle(), c->currency.value_decimals);
  fkeys("", 0);
  // Pick confirmation changes no prices: it puts the vehicle reference on the lines in one
  // transaction and skips discounts and tax details.
  if (pick_confirmation(*c)) {
    order_change change(c);
    if (change.begun()) {
      oi_lines_set_reference(&h, h.vehicle_ref);
      change.commit();
    }
  } else {
    order_discounts_and_totals(c);
    order_tax_details_offer(c);
  }
  // The first value is -1 for an amendment that was not converted from another document; a new or
  // converted order passes 0.
  if (c->settings->labels && c->run->mode->program_mode == 'O')
    label_quantity_entry(c->amendment && !c->converted ? -1 : 0, &h);
  order_ship_tail(c);
  if (legal_paper) {
    // The bit in the mode word decides the kind of document: set, the details are entered as for a
    // quotation, otherwise as for an order.
    const bool quotation = c->run->mode->word & order_mode_word::quotation;
    lp_document_details_entry(&h, &c->order->header_lp, c->currency.value_decimals, cycle_line_handle(),
                              quotation ? lp_kind::quotation : lp_kind::order);
  }
}

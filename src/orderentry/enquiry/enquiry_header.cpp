// The order enquiry's header screen of one order.
#include "src/orderentry/enquiry/enquiry_header.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/enquiry/enquiry_keys.h"
#include "src/orderentry/enquiry/enquiry_currency_view.h"
#include "src/orderentry/enquiry/enquiry_line_page.h"
#include "src/orderentry/enquiry/enquiry_totals.h"
#include "src/release/transport/transport_replanning.h"
#include "src/tax/intphase.h"

namespace {

// Shows one order on a detail form chosen by its status and stays there until the key loop ends.
// enquiry_show_order drives it: it picks and opens the form, counts the totals, fills the header
// fields, headings and totals, then hands over to the line page and the keys. The steps share the
// run, above all detail_form, which must be set before anything is put on the screen. The
// remaining functions choose texts and forms from the order's status, number and picking date.
constexpr int most_rows = 8;

// The format must hold a single double conversion; a text over 47 characters is cut. The result is
// a string, so its c_str() lasts until the end of the putfield call it is built in.
std::string formatted(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Separate from formatted because a "%d" conversion needs an int argument, not a double.
std::string formatted_int(const char* format, int value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void show_search_key(const enquiry_run& run, const char* form) {
  // Mode 'o' shows no search key. For the others the mode letter leads: mode 'c' with key 4711
  // would show "c/4711".
  if (run.mode == 'o') return;
  char text[32];
  std::snprintf(text, sizeof text, "%c/%s", run.mode, run.current_key);
  putfield(form, "search_key", text, 0);
}

void show_settlement(const enquiry_run& run, const char* form) {
  if (!run.show_settlement) return;
  const ophead_rec& h = run.header;
  putfield(form, "smt_disc_prompt", fmsg("smt_disc", 0), "smt_disc", formatted("%-20.5f", h.smt_disc).c_str(),
           "smt_days_prompt", fmsg("smt_days", 0), "smt_days", formatted_int("%-10d", h.smt_days).c_str(), 0);
  const bool phased = intphase_check() != 0;
  const char* rates[] = {"smt_disc2", "smt_disc3", "smt_disc4"};
  const char* days[] = {"smt_days2", "smt_days3", "smt_days4"};
  // The arrays start with the second term, so sett_pct[0] goes to smt_disc2. Without phased terms
  // the fields are put as empty text.
  for (int i = 0; i < 3; ++i)
    putfield(form, rates[i], phased ? formatted("%-20.5f", h.sett_pct[i]).c_str() : "", days[i],
             phased ? formatted_int("%-10d", h.sett_days[i]).c_str() : "", 0);
}

void show_header_fields(const enquiry_run& run, const char* form) {
  const ophead_rec& h = run.header;
  const char status = h.status[0];
  // Compares characters: '6', 'S' and 'Q' show the required date, '7' and '8' the despatch date.
  // The same flag picks prompt and value, so they cannot disagree.
  const bool required = status < '7' || status == 'S' || status == 'Q';
  putfield(form, "order_no", h.order_no, "date_received", h.date_received, "date_msg",
           fmsg(required ? "date_required" : "date_despatched", 0), "req_or_des_date",
           required ? h.date_required : h.date_despatched, "customer_order", h.customer_order, "customer_no",
           h.customer, "customer_name", h.address[0], "order_alpha", h.cust_alpha, "vehicle_ref", h.vehicle_ref,
           "invoice_ref", h.customer_inv, "system_ref", h.customer_stat, "group_ref", h.customer_grp, 0);
  putfield(form, "required", h.date_required, "discount", h.discount_code, 0);
  if (UsingDA0417())
    putfield(form, "payment_cat_t", fmsg("payment_cat_t", 0), "payment_cat", run.header_ext.payment_category, 0);
  else
    putfield(form, "credit_cat", h.credit_cat, 0);
  putfield(form, "invoice_date", h.invoice_date, "invoice_no", h.invoice_no, "credit_limit",
           money_text(run, h.customer_amount).c_str(), "labels", h.labels, "hd_make_wo", h.hwo_make, "picking_list",
           h.picking_status, "back_to_back", h.back_to_back, "quote", h.quote, "price_date", h.price_date, 0);
  // The kept amount and the displayed text come from the same total, so enquiry_count_totals has
  // to run before this function.
  enquiry_currency_field(run, "order_discount", 0, run.totals.shown_order_discount, enquiry_amount::money);
  putfield(form, "order_discount", money_text(run, run.totals.shown_order_discount).c_str(), 0);
  // With their option off, the partial release and calculation date are put as empty text instead
  // of the record's value.
  putfield(form, "date_promised", h.date_promised, "delivery_method", h.delmeth_code, "carrier_code", h.carrier_code,
           "territory", h.territory, "ind_class", h.class_, "region", h.region, "due_date", h.due_date,
           "hd_partial_release", OPPartRelease() ? run.header_ext.partial_release : "", "calc_date",
           UsingDA0740() ? run.header_ext.calc_date : "", 0);
  if (run.show_consolidation)
    putfield(form, "consol_flag_msg", fmsg("consolidate_fld", 0), "consol_flag", h.consol_flag, 0);
  if (!blank_field(h.consol_ord))
    putfield(form, "consol_ord_msg", fmsg("consol_ord_fld", 0), "consol_ord", h.consol_ord, 0);
  putfield(form, "comment_only_fld", fmsg("comment_only", 0), "comment_only", h.comment_only, "direct_debit_fld",
           fmsg("direct_debit", 0), "direct_debit", h.direct_debit, "produce_invs_fld",
           fmsg(credit_note_number(h.order_no) ? "produce_credits" : "produce_invs", 0), "produce_invs", h.produce_invs,
           0);
  putarray(form, "tranco", 1, h.tran_code1, "tranco", 2, h.tran_code2, "tranco", 3, h.tran_code3, 0);
  show_settlement(run, form);
  putfield(form, "price_list", h.price_list, 0);
  // The planning status text is cut to 14 characters.
  if (UsingDA0746And0820())
    putfield(form, "plan_level_prompt", fmsg("plan_level", 0), "planning_level", run.header_ext.planning_level,
             "plan_status", planning_status_text(run.header_ext.planning_status[0]).substr(0, 14).c_str(), 0);
  // Only statuses '1' to '5' show the acknowledgement prompt; "y" means that the sent indicator is
  // still blank.
  if (status >= '1' && status <= '5')
    putfield(form, "ack_prompt", fmsg("print_ack", 0), "print_ack", blank_field(h.ack_sent_indicator) ? "y" : "n", 0);
  // The lines' own VAT codes fill the array "vat_code" of the same form, so
  // the header's code has a field of its own.
  if (UsingDA0418()) putfield(form, "hdr_vat_prompt", fmsg("hdr_vat_prompt", 0), "hdr_vat_code", h.vat_exemption, 0);
}

// The hold, status and picking texts.
void show_status_texts(const enquiry_run& run, const char* form) {
  putfield(form, "hold_message", run.header.hold_indicator[0] == 'H' ? fmsg("order_held", 0) : "", "status_message",
           fmsg(enquiry_status_message(run.header), 0), "picking_status",
           picked_flag_text(run.header.picking_status, false), 0);
}

}  // namespace

// Only the first two characters count, in capitals: "CN0012" is a credit note number, "cn0012" is
// not.
bool credit_note_number(const char* order_no) { return std::strncmp(order_no, "CN", 2) == 0; }

const char* enquiry_detail_form(char status) {
  const bool product_codes = UsingProject("DA0558") != 0;
  // Letters from 'Q' up, such as 'S', share the form of '1' to '4'. Whatever matches neither test,
  // such as '7' or 'H', falls through to the despatch form.
  if ((status >= '1' && status <= '4') || status >= 'Q')
    return product_codes ? "det_enquiry_reqd_pr" : "detail_enquiry_reqd";
  if (status == '5' || status == '6') return product_codes ? "det_enquiry_alloc_pr" : "detail_enquiry_alloc";
  return product_codes ? "det_enquiry_desp_pr" : "detail_enquiry_desp";
}

const char* enquiry_status_message(const ophead_rec& header) {
  // Consolidated is tested first, so it takes precedence over the general status message. A status
  // without a message gets "unknown_status", so the caller never receives null.
  if (header.status[0] == ophead_status::consolidated) return "consolidated_inv";
  const char* key = ophead_status_message(
      header, credit_note_number(header.order_no) ? ophead_document::credit_note : ophead_document::order);
  return key ? key : "unknown_status";
}

const char* picked_flag_text(const char* picking_date, bool flag) {
  // The buffer is static: each call overwrites the text of the one before, so two results cannot
  // be used in the same putfield call.
  static char text[80];
  const char* message = blank_field(picking_date) ? fmsg(flag ? "not_picked_flag" : "not_picked", 0)
                                                  : fmsg(flag ? "picked_flag" : "picked", picking_date, 0);
  std::snprintf(text, sizeof text, "%.79s", message);
  return text;
}

void enquiry_line_headings(const enquiry_run& run) {
  const char status = run.header.status[0];
  // Statuses '5' and '6' share a form but not a heading, which is why it is set here: '5' and 'S'
  // give alloc_qty, '6' all_desp_qty and '8' desp_qty.
  const char* heading = status < '6' || status >= 'Q' ? "alloc_qty" : status == '6' ? "all_desp_qty" : "desp_qty";
  putfield(run.detail_form.c_str(), "qty_head", fmsg(heading, 0), "margin_head", run.show_margin ? "%" : "", 0);
}

void enquiry_show_order(enquiry_run* run) {
  run->next_order = true;
  // Each order starts in view 1 with its own currency code, whatever view the previous order was
  // left in.
  run->currency_view = run->line_currency_view = 1;
  std::snprintf(run->shown_currency, sizeof run->shown_currency, "%s", run->currency_code);
  run->detail_form = enquiry_detail_form(run->header.status[0]);
  // Points into run->detail_form, so that string must not be assigned again while form is in use.
  const char* form = run->detail_form.c_str();
  openform(form);
  int low = 0, high = 0;
  arraylim(form, "product", &low, &high);
  // Keeps the row count between 1 and most_rows: a limit of 0 gives 1, 5 stays 5 and 12 gives 8.
  run->rows = high < 1 ? 1 : high > most_rows ? most_rows : high;
  putarray(form, "product", 1, "", 0);
  show_search_key(*run, form);
  show_status_texts(*run, form);
  // Must come before the header fields, which show and register the order discount from the
  // totals.
  enquiry_count_totals(run);
  show_header_fields(*run, form);
  // The quantity column is headed from the start, not only once printed.
  enquiry_line_headings(*run);
  enquiry_show_totals(*run);
  // Reset before the first page, so that the previous order's line position does not carry over.
  run->last_line = 0;
  enquiry_line_page(run);
  enquiry_key_loop(run);
  // Dropped once the keys are done; otherwise a toggle on the next order, which switches every
  // kept field, would include this order's amounts.
  enquiry_forget_currency_fields();
  // After the accept key the form stays open and next_order stays true; any other last key clears
  // it and closes the form.
  if (run->last_key != fkey::accept) {
    run->next_order = false;
    closform(form);
  }
}

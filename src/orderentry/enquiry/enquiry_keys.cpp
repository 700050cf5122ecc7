// The order enquiry's key loop of one order and its address window.
#include "src/orderentry/enquiry/enquiry_keys.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/enquiry/enquiry_currency_view.h"
#include "src/orderentry/enquiry/enquiry_header.h"
#include "src/orderentry/enquiry/enquiry_line_page.h"
#include "src/orderentry/enquiry/enquiry_print.h"
#include "src/orderentry/enquiry/enquiry_terms.h"
#include "src/orderentry/enquiry/enquiry_totals.h"
#include "src/orderentry/invoice/print/run_invoice_print.h"
#include "src/release/order_links.h"
#include "src/release/transport/transport_menu.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/legal_paper/legal_paper_dets.h"
#include "src/tax/legal_paper/legal_paper_dets_checks.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/tax/registers/sales_tax_details.h"

namespace {

constexpr int most_page_changes = 1000;
constexpr const char* source = "order_enquiry";

bool next_order_offered(const enquiry_run& run) { return !(UsingDA0924() && run.called); }

// The back-to-back look-up of the order: "c" its links, "y" (before
// despatch, and not for an archived order) the purchase orders of its lines.
bool purchase_orders_offered(const enquiry_run& run) {
  const char flag = run.header.back_to_back[0];
  return flag == 'c' || flag == 'C' ||
         ((flag == 'y' || flag == 'Y') && run.header.status[0] < '5' && !run.archive);
}

struct key_legend {
  std::vector<int> keys;
  std::vector<const char*> items;
};

bool tax_window() { return UsingDA0460() && (!UsingDA0659() || (!UsingDA0431() && !LegalPaperMode())); }
bool legal_paper_window() { return LegalPaperMode() && (!UsingDA0460() || UsingDA0659()); }

// F11 (the customer's extra taxes or the legal-paper details) and the key
// of the line views: F12, and the arrows left and right.
void add_window_keys(key_legend* legend) {
  if (tax_window()) {
    legend->items.push_back("at_F11_view_tax");
    legend->keys.push_back(fkey::f11);
  }
  if (line_views_offered()) {
    legend->keys.push_back(fkey::left);
    legend->keys.push_back(fkey::right);
  }
  if (legal_paper_window()) {
    legend->items.push_back("F11_leg_pap_dets");
    legend->keys.push_back(fkey::f11);
    if (UsingDA0659() ? UsingDA0431() : line_views_offered()) {
      legend->items.push_back("toggle_keys");
      legend->keys.push_back(fkey::f12);
    }
    return;
  }
  if (UsingDA0659() || UsingDA0460()) {
    if (!(UsingDA0659() && UsingDA0431())) return;
    legend->items.push_back("toggle_keys");
    legend->keys.push_back(fkey::f12);
    return;
  }
  legend->keys.push_back(fkey::f12);
  if (UsingDA0730())
    legend->items.push_back("list_f12");
  else if (UsingDA0431())
    legend->items.push_back("toggle_keys");
}

// F11 with the sales-tax registers: the order's extra taxes when its
// customer has an extra tax code.
void extra_taxes_window(enquiry_run* run) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", run->header.customer);
  slcust_rec customer{};
  slcust_xstruct extension{};
  FXSelect(slcust_file_no, slcusta_file);
  const bool found = FileReadx(slcust_file_no, 1, -1, "D", 1, key, lockflag::none, &customer, &extension, 0,
                               sizeof customer, sizeof extension) != 0;
  bool any_code = false;
  for (int i = 0; found && i < 3; ++i) any_code = any_code || !blank_text(extension.stax_code + 4 * i, 3);
  if (!any_code) {
    fpopmsg("no_extra_taxes", 0);
    return;
  }
  ophead_xstruct header_ext = run->header_ext;
  tax_details_show(&run->header, &header_ext, UsingDA0525() ? 2 : 1);
}

// F11 under legal paper: the details of the order's legal-paper row, shown
// on the plain form whatever the document.
void legal_paper_window(enquiry_run* run) {
  char freight[32] = {}, insurance[32] = {};
  ophead_rec header = run->header;
  opheadl_rec lp = run->header_lp;
  ce_legal_paper_dets("DISPLAY", &header, &lp, run->money_decimals, enquiry_line_handle(), freight, insurance,
                      lp_kind::enquiry);
}

key_legend legend_of(const enquiry_run& run) {
  key_legend legend;
  legend.keys = {fkey::abandon, fkey::f3, fkey::f6, fkey::f7, fkey::f8, fkey::f10};
  if (next_order_offered(run)) {
    legend.items.push_back("f9_next_order");
    legend.keys.push_back(fkey::accept);
  }
  if (purchase_orders_offered(run)) {
    legend.items.push_back("f2_purchase_order");
    legend.keys.push_back(fkey::lookup);
  }
  if (run.payment_terms && order_has_pay_method(run.header, run.header_ext)) {
    legend.items.push_back("f4_pay_terms");
    legend.keys.push_back(fkey::f4);
  }
  for (const char* item : {"f3_f6", "f8_del_add", "f10", "f1"}) legend.items.push_back(item);
  add_window_keys(&legend);
  if (UsingDA0659()) {
    legend.items.push_back("f14_currtoggle");
    legend.keys.push_back(fkey::f14);
  }
  if (UsingDA0746And0820()) {
    legend.items.push_back("f13_transport");
    legend.keys.push_back(fkey::f13);
  }
  return legend;
}

void show_legend(const key_legend& legend) {
  std::vector<const char*> first, second;
  for (std::size_t i = 0; i < legend.items.size() && i < 10; ++i) (i < 5 ? first : second).push_back(legend.items[i]);
  const std::string first_row = join_msgs_list(first);
  const std::string second_row = join_msgs_list(second);
  fkeys(first_row.c_str(), second_row.c_str(), 0);
}

void purchase_order_window(const enquiry_run& run) {
  const char flag = run.header.back_to_back[0];
  if (flag == 'c' || flag == 'C')
    b2b_link_browse(run.header.order_no, 1, 0);
  else
    xref_browse(enquiry_line_handle(), run.header.order_no);
}

// The order's invoice printed again through the invoice run.
void invoice_reprint(const enquiry_run& run) {
  const std::string order(run.header.order_no, strnlen(run.header.order_no, 10));
  const std::string date(run.header.invoice_date, strnlen(run.header.invoice_date, sizeof run.header.invoice_date));
  setapp("op", "spool_invoices", 10);
  run_invoice_print("SIINST", date.c_str(), "INSTANT", order.c_str(), 0.0, enquiry_header_handle(),
                    order.rfind("CN", 0) == 0 ? "C" : "I", "");
  setapp("op", "order_enquiry", 10);
}

// F10: the order's print; a called enquiry asks first, and offers the
// invoice's reprint (F11) there.
void print_key(enquiry_run* run) {
  if (run->called) {
    allowkey(fkey::abandon, fkey::f10, fkey::f11, 0);
    const int key = poplist(fmsg("what_print", 0), 0);
    if (key == fkey::f11) {
      invoice_reprint(*run);
      *Getfnkey() = *Getgotkey() = 0;
    }
    if (key != fkey::f10) return;
  }
  enquiry_print_order(run);
}

// The next line view: with the extra texts (also beside the analysis
// codes) only between the lines and analysis code 1, otherwise forward
// (backward) through codes 1 to 3.
int next_line_view(int view, bool backwards) {
  if (UsingDA0730()) return view == 1 ? 2 : 1;
  const int next = backwards ? view - 1 : view + 1;
  return next < 1 || next > 4 ? 1 : next;
}

// F12: the lines of the page again in the next view.
void change_line_view(enquiry_run* run, bool backwards) {
  if (!line_views_offered()) return;
  run->line_view = next_line_view(run->line_view, backwards);
  if (run->line_view == 1) {
    closform(toggle_form);
    enq_clear_line_rows(run->detail_form.c_str());
  } else {
    openform(toggle_form);
    char code[16];
    std::snprintf(code, sizeof code, "%d", run->line_view - 1);
    putfield(toggle_form, "heading", fmsg("toggle_heading", code, 0), 0);
    enq_clear_toggle_rows();
  }
  run->last_line = run->page_first_line;
  enquiry_forget_page_currency_fields(*run);
  enquiry_line_page(run);
  enquiry_line_page_currency(run);
}

// Waits for the keys of the order screen until one that changes the page
// or leaves the order.
int order_screen_key(enquiry_run* run) {
  const key_legend legend = legend_of(*run);
  for (;;) {
    show_legend(legend);
    allowkey_list(legend.keys);
    WRecordSourceLocation("GETKEY", source, __LINE__);
    int key = getkey(0);
    const bool backwards = key == fkey::left;
    if (key == fkey::left || key == fkey::right) key = UsingDA0431() ? fkey::f12 : fkey::none;
    switch (key) {
      case fkey::f12:
        change_line_view(run, backwards);
        break;
      case fkey::f11:
        if (UsingDA0460())
          extra_taxes_window(run);
        else if (LegalPaperMode())
          legal_paper_window(run);
        break;
      case fkey::lookup:
        purchase_order_window(*run);
        break;
      case fkey::f4:
        order_terms(run->header, run->header_ext);
        break;
      case fkey::f8:
        enq_delivery_address(run->header, run->header_ext);
        break;
      case fkey::f10:
        print_key(run);
        break;
      case fkey::f13:
        order_transport_enquiry(run->header.order_no, &run->header_ext);
        break;
      case fkey::f14:
        enquiry_toggle_currency(run);
        break;
      case fkey::abandon:
      case fkey::accept:
      case fkey::f3:
      case fkey::f6:
        return key;
      default:
        break;
    }
  }
}

}  // namespace

void enq_delivery_address(const ophead_rec& header, const ophead_xstruct& extension) {
  openform("del_address");
  for (int line = 0; line < 5; ++line) putarray("del_address", "address", line + 1, header.address[line], 0);
  putfield("del_address", "postcode", UsingDA0820() ? extension.postcode : "", 0);
  allowkey(fkey::confirm, 0);
  WRecordSourceLocation("POPLIST", source, __LINE__);
  poplist(fmsg("press_return", 0), 0);
  closform("del_address");
}

void enquiry_key_loop(enquiry_run* run) {
  const char* form = run->detail_form.c_str();
  for (int changes = 2; changes <= most_page_changes; ++changes) {
    enquiry_line_page_currency(run);
    const int key = order_screen_key(run);
    run->last_key = key;
    if (key == fkey::abandon || key == fkey::accept) break;
    if (key == fkey::f3 || ++run->page > run->totals.pages) {
      run->page = 1;
      run->last_line = 0;
    }
    putfield(form, "pages", enquiry_page_text(run->page, run->totals.pages), 0);
    if (run->line_view > 1)
      enq_clear_toggle_rows();
    else
      enq_clear_line_rows(form);
    enquiry_forget_page_currency_fields(*run);
    enquiry_line_page(run);
  }
  // Leaving the order (F1, F9 or the limit of page changes) ends a toggled
  // line view: the next order starts on its normal lines.
  if (run->line_view > 1) closform(toggle_form);
  run->line_view = 1;
}

// The order loop of the screen modes of despatch confirmation.
#include "src/despatch/confirmation/despatch_main_loop.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/confirmation/despatch_completion.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/lines/despatch_line_entry.h"
#include "src/despatch/confirmation/order/despatch_order_checks.h"
#include "src/despatch/confirmation/order/despatch_order_currency.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/order/despatch_order_status.h"
#include "src/despatch/confirmation/order/despatch_order_totals.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/order/despatch_whole_order.h"
#include "src/despatch/confirmation/despatch_ship_note.h"
#include "src/despatch/equipment/installed_systems.h"
#include "src/orderentry/shipping/ship_header_copy.h"
#include "src/orderlines/browses/order_browse.h"
#include "src/stock/traced/line_lot_checks.h"
#include "src/stock/warehouse_branches.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr const char* main_loop_source = "src/despatch/confirmation/despatch_main_loop.cpp";
constexpr const char* main_loop_version_text = "K7/6.305.1.8";
constexpr int main_loop_header_lp_slot = 1;  // instance 2 of the legal-paper header table

// A header field as shown: its text up to its end or its zero.
template <std::size_t N>
std::string shown(const char (&field)[N]) {
  return field_text(field, N);
}

bool number_is_credit_note(const char* number) { return std::strncmp(number, "CN", 2) == 0; }

void unlock_header(despatch_run& run) {
  dbi_unlock(run.ophead_handle, 0);
  lp_unlock(main_loop_header_lp_slot, lp_record::order_header);
}

// Step 1 of each order: the line form's rows and the screen header, then the
// previous order's locks released and the order form opened.
void prepare_order_screen(despatch_run& run) {
  run.line_total_before = 0;
  run.line_form = UsingDA0558() ? "main_pr" : "main";
  const char* form = run.line_form.c_str();
  blkscn();
  openform(form);
  run.has_package_field = FieldExistence("despatch_confirm", form, "package") > 1;
  arraylim(form, "product", &run.first_row, &run.last_row);
  if (run.last_row > 8) run.last_row = 8;
  header(main_loop_version_text, "", "", "");
  fill_status_texts(run);
  closform(form);
  unlock_header(run);
  run.order_no.clear();
  openform("main1");
}

// Mode "I": the caller's order read and locked, then its despatch hold. The
// run's result when the order cannot be taken.
int take_named_order(despatch_run& run) {
  if (number_is_credit_note(run.order_no.c_str())) return 0;
  if (lock_order_header(run.order_no.c_str(), &run.header, &run.header_lp, &run.header_ext) == 0) return 0;
  if (*Geterrcode() < 0) L7050();
  if (despatch_held_check(run.header.order_no, run.header.customer, &run.hold_check, 0) != 0) return 0;
  return -1;
}

// The interactive order read: false when the number is to be asked again.
bool read_typed_order(despatch_run& run, char* number) {
  const int status = despatch_header_read_locked(run, number);
  if (status == dbstatus::locked) {
    fpopmsg("order_locked", number, 0);
    return false;
  }
  if (status == dbstatus::missing) {
    fpopmsg("order_not_on_file", number, 0);
    return false;
  }
  if (status < 0) L7050();
  if (UsingDA0744() && OrderHasRestrictedLine(number, "OP") == 0) {
    fpopmsg("invalid_det_branches", 0);
    unlock_header(run);
    return false;
  }
  return despatch_held_check(number, run.header.customer, &run.hold_check, 0) == 0;
}

// The interactive choice of an order on form "main1", until one is read and
// accepted with F9; F1 ends the run.
void choose_typed_order(despatch_run& run) {
  char number[11] = {};
  for (;;) {
    fkeys(fmsg("list_9", 0), 0);
    setkeys(0);
    WRecordSourceLocation("GETFIELD", main_loop_source, __LINE__);
    getfield("main1", 1, 1, "order", number, "S10", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) {
      if (run.nominal_installed) nl_close_codes(&run.coding);
      despatch_finish(despatch_exit_status(run));
    }
    if (key == fkey::lookup) {
      if (order_browse(number, run.ophead_handle) == fkey::accept) putfield("main1", "order", number, 0);
      continue;
    }
    if (key != fkey::accept || number_is_credit_note(number)) continue;
    char key_text[11];
    std::snprintf(key_text, sizeof key_text, "%-10.10s", number);
    if (!read_typed_order(run, key_text)) continue;
    run.order_no = field_text(key_text, 10);
    return;
  }
}

// Step 4: the order's header on form "header", with its totals.
void show_order_header(despatch_run& run) {
  closform("main1");
  openform("header");
  putfield("header", "order", shown(run.header.order_no).c_str(), "date_received", shown(run.header.date_received).c_str(),
           "date_despatched", shown(run.header.date_despatched).c_str(), "cust_order", shown(run.header.customer_order).c_str(), "customer",
           shown(run.header.customer).c_str(), "territory", shown(run.header.territory).c_str(), "ind_class", shown(run.header.class_).c_str(), "region",
           shown(run.header.region).c_str(), 0);
  for (int line = 0; line < 5; ++line)
    putarray("header", "address_line", line + 1, shown(run.header.address[line]).c_str(), 0);
  if (UsingDA0820())
    putfield("header", "postcode",
             shown(run.header_ext.postcode).c_str(), 0);
  run.gosub.call("customer_currency", [&] { customer_currency(run); });
  run.gosub.call("L2700", [&] { L2700(run); });
  // The order's value and gross stand on the header while the operator
  // chooses how to despatch it; the totals are worked out again once chosen.
  run.whole_order = 0;
  run.gosub.call("L2500", [&] { L2500(run); });
  run.line_total_before = 0;  // counted again, once, by the despatch's own totals
}

// Steps 7 and 8: the shipping details set up from the header, edited on
// form "header" until F1, or F6 or F7 with details that pass; the key.
int confirm_shipping_details(despatch_run& run) {
  ship_details& details = run.shipping;
  details = ship_details{};
  details.form = "header";
  details.show_method = FieldExistence("despatch_confirm", "header", "delmeth") > 1;
  details.show_despatch = FieldExistence("despatch_confirm", "header", "vehicle_reference") > 1;
  details.show_language = FieldExistence("despatch_confirm", "header", "clientlang") > 1;
  details.postcode_check = -1;
  ship_details_from_header(&details, &run.header, &run.header_ext);
  ShowShipFields(&details);
  const bool by_line_allowed =
      run.run_mode != "I" && !(SerialFifoLifo() && order_has_p_serial_lines(run.header.order_no));
  if (by_line_allowed) {
    fkeys(join_msgs("f6_despatch_order", "f7_despatch_by_line", "f2", "f1_abandon"), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f6, 1, fkey::f7, 1, 0);
  } else {
    fkeys(join_msgs("f6_despatch_order", "f2", "f1_abandon"), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f6, 1, 0);
  }
  useform("header");
  int count = UseShipFields(&details, 0);
  if (UsingDA0740())
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, "calc_date", 0, run.header_ext.calc_date, "D8", 0, 0);
  int start = 1;
  int first = 1;
  for (;;) {
    WRecordSourceLocation("GET", main_loop_source, __LINE__);
    get(count, start, first);
    first = 0;
    start = *Getfieldnum();
    if (UsingDA0820())
      std::snprintf(run.header_ext.postcode, sizeof run.header_ext.postcode, "%s", details.postcode);
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      ShipFieldBrowse(&details, start, 1);
      continue;
    }
    if (key != fkey::f6 && key != fkey::f7) continue;
    // With lots the order goes only with its lots, or as the operator accepts it without.
    if (UsingDA0740() && OrderHasLots(run.header.order_no) != -1) continue;
    ShowShipDescs(&details);
    if (!ValidateShipDetails(&details)) {
      // Input resumes at the field number held, so the refused field is set there.
      if (details.reenter_field) *Getfieldnum() = start = details.reenter_field;
      continue;
    }
    ship_details_to_header(&run.header, &details);
    break;
  }
  setkeys(0);
  return *Getfnkey();
}

// F7: the line form filled from the order's first line, and its lines
// asked while some are still to go. Nothing is written meanwhile: the lines
// accepted wait in run.entries for the order's document.
void enter_by_line(despatch_run& run) {
  openform(run.line_form.c_str());
  run.page_start_line = 0;
  run.gosub.call("L2800", [&] { L2800(run); });
  if (run.lines_despatched < run.despatchable_lines) run.gosub.call("L3000", [&] { L3000(run); });
  closform(run.line_form.c_str());
}

// Steps 10 to 17 of a confirmed order: its totals and stock-memo number;
// after F7 its lines typed one by one; then, the operator's answers taken,
// the order's document: the whole order despatched after F6 or the typed
// lines after F7, its completion (whose questions are asked with the
// document rolled back) and its order balance. Then its installed equipment
// and the release of its header.
void main_loop_despatch_order(despatch_run& run, int key) {
  fkeys("", 0);
  std::memcpy(run.saved_vehicle_ref, run.header.vehicle_ref, sizeof run.saved_vehicle_ref);
  run.whole_order = key == fkey::f6 ? -1 : 0;
  run.gosub.call("L2500", [&] { L2500(run); });
  if (run.lifo_fifo) {
    const int memo_number = next_stock_memo_number(run.header.order_no);
    if (memo_number == 0) {
      fpopmsg("memos_unread", field_text(run.header.order_no, 10).c_str(), dbi_error_text(), 0);
      unlock_header(run);
      return;
    }
    std::snprintf(run.alloc_ref, sizeof run.alloc_ref, "%010d", memo_number);
  } else {
    std::snprintf(run.alloc_ref, sizeof run.alloc_ref, "0");
  }
  const bool whole = run.whole_order && run.lines_despatched < run.despatchable_lines;
  if (key == fkey::f7) enter_by_line(run);
  if (whole) {
    whole_order_issue_question(run);
    whole_order_bundle_checks(run);
  }
  // The despatch and its completion, run again from the start after each
  // question either asks (with the document rolled back).
  despatch_order_despatch(run, [&] {
    popup(fmsg("desp_in_progress", 0), nullptr);
    if (whole) run.gosub.call("L4000", [&] { L4000(run); });
    if (key == fkey::f7) despatch_entered_lines(run);
    popdown();
    run.gosub.call("L8000", [&] { L8000(run); });
  });
  if (despatch_document_open(run) && !despatch_document_failed(run)) carry_order_value(run);
  const bool stands = despatch_order_end(run);
  if (stands && RBInstalled()) build_installed_systems(run.header, -1, nullptr);
  unlock_header(run);
  const char ship_flag = run.header.ship_flag[0];
  if (stands && run.despatch_outcome >= 0 && (ship_flag == 'Y' || ship_flag == 'P')) despatch_note(run);
}

void close_order_forms() {
  closform("header");
  closform("main1");
}

}  // namespace

void L7050() {
  char status[16];
  std::snprintf(status, sizeof status, "%d", *Geterrcode());
  fpopmsg("header_error", status, 0);
  despatch_finish(exit_status::failed);
}

int despatch_main_loop(despatch_run& run) {
  const std::string named_order = run.order_no;
  for (;;) {
    prepare_order_screen(run);
    if (run.run_mode == "I") {
      run.order_no = named_order;
      if (take_named_order(run) == 0) return 0;
    } else {
      choose_typed_order(run);
    }
    show_order_header(run);
    if (const char* refusal = despatch_refusal(run)) {
      fpopmsg(refusal, 0);
      if (run.run_mode == "I") return 0;
      unlock_header(run);
      closform("header");
      continue;
    }
    if (blank_text(run.header.date_despatched, sizeof run.header.date_despatched))
      std::snprintf(run.header.date_despatched, sizeof run.header.date_despatched, "%s", Getsysdate());
    const int key = confirm_shipping_details(run);
    if (key == fkey::abandon) {
      close_order_forms();
      if (run.run_mode == "I") return 0;
      continue;
    }
    main_loop_despatch_order(run, key);
    if (run.run_mode == "I") {
      close_order_forms();
      unlock_header(run);
      return run.order_stands ? -1 : despatch_exit_status(run);
    }
    // A table whose file failed leaves nothing to go on with.
    if (dbi_storage_failure()) despatch_finish(exit_status::failed);
    closform("header");
  }
}

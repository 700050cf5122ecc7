// The bulk despatch run of despatch confirmation.
#include "src/despatch/bulk/bulk_despatch.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/despatch/bulk/bulk_entry.h"
#include "src/despatch/bulk/bulk_rows.h"
#include "src/despatch/bulk/bulk_state.h"
#include "src/despatch/bulk/load_selection.h"
#include "src/despatch/confirmation/despatch_completion.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/order/despatch_order_currency.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/order/despatch_order_totals.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/order/despatch_whole_order.h"
#include "src/despatch/equipment/installed_systems.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr const char* source = "src/despatch/bulk/bulk_despatch.cpp";
constexpr const char* version_text = "K7/6.305.1.8";
constexpr const char* progress_form = "bulk_progress";
constexpr const char* load_form = "bulk_desp_by_load";
constexpr int bulk_despatch_header_lp_slot = 1;  // instance 2 of the legal-paper header table
constexpr int plan_instance = 1;

// Form "bulk" opened on a blank screen; a page is at most 12 of its rows.
void open_list_form(bulk_state& bulk) {
  blkscn();
  openform(bulk_form);
  arraylim(bulk_form, "order", &bulk.first_row, &bulk.last_row);
  if (bulk.last_row > bulk_page_rows) bulk.last_row = bulk_page_rows;
  header(version_text, "", "", "");
}

// A new, empty list. A load chosen for an earlier list is not this list's.
void start_list(bulk_state& bulk) {
  fkeys(fmsg("list_7", 0), 0);
  bulk.next = 1;
  bulk.seq_browse_key[0] = '\0';
  bulk.by_load = 0;
  for (int number = 1; number <= bulk_list_size; ++number) bulk.clear_entry(number);
}

// F9 despatches the list (or the load), F1 discards it; either way the list
// leaves the screen for the progress form. The key.
int confirm_list(bulk_state& bulk) {
  fkeys(fmsg("list_8", 0), 0);
  allowkey(fkey::accept, fkey::abandon, 0);
  WRecordSourceLocation("GETKEY", source, __LINE__);
  const int key = getkey(1);
  fkeys("", 0);
  for (const char* field : {"order", "customer", "name", "date"}) clearsub(bulk_form, field);
  putfield(bulk_form, "page_number", "", "page_total", "", 0);
  openform(progress_form);
  bulk.run.whole_order = -1;
  bulk.next = 1;
  bulk.count = 1;
  return key;
}

// The next order to despatch into run.order_no with its despatch date:
// the next line of the load, or the next entry of the list. False at the
// end; a load whose table cannot be read is told.
bool next_order(bulk_state& bulk, std::string* date) {
  despatch_run& run = bulk.run;
  if (UsingDA0746And0820() && bulk.by_load) {
    if (FileHandle(optrnsd_file, plan_instance) < 0) FileOpen(optrnsd_file, plan_instance, 0);
    if (!next_load_line(&bulk.load_line, bulk.load, FileHandle(optrnsd_file, plan_instance))) {
      const int status = *Geterrcode();
      if (status < 0 && status != dbstatus::end_of_file && status != dbstatus::missing) {
        char text[12];
        std::snprintf(text, sizeof text, "%d", status);
        fpopmsg("load_read_error", text, 0);
      }
      closform(load_form);
      return false;
    }
    run.order_no = field_text(bulk.load_line.key, 10);
    *date = bulk.load.delivery_date;
    return true;
  }
  if (bulk.next > bulk_list_size || bulk.entry_empty(bulk.next)) return false;
  run.order_no = bulk.entry(bulk.next);
  *date = bulk.entry_date(bulk.next);
  return true;
}

void show_progress(bulk_state& bulk) {
  char number[16];
  std::snprintf(number, sizeof number, "%8d", bulk.count);
  putfield(progress_form, "order_no", bulk.run.order_no.c_str(), "number", number, 0);
  scrflush(0);
}

// The orders of the list or load, each read and locked, then despatched
// whole and completed in one document (its completion's question asked
// with the document rolled back) before the next. A table whose file
// failed ends the run.
void despatch_orders(bulk_state& bulk) {
  despatch_run& run = bulk.run;
  popup(fmsg("desp_in_progress", 0), nullptr);
  run.order_no.clear();
  run.by_load = UsingDA0746And0820() && bulk.by_load ? -1 : 0;
  std::string date;
  while (!dbi_storage_failure() && next_order(bulk, &date)) {
    run.gosub.call("ordread", [&] { ordread(run); });
    if (*Geterrcode() < 0) {
      count_held_refusal(run);
      ++bulk.next;
      continue;
    }
    std::snprintf(run.header.date_despatched, sizeof run.header.date_despatched, "%.8s", date.c_str());
    show_progress(bulk);
    run.gosub.call("customer_currency", [&] { customer_currency(run); });
    run.gosub.call("L2500", [&] { L2500(run); });
    whole_order_issue_question(run);
    whole_order_bundle_checks(run);
    const bool short_transactions = MasterOrDA0651() != 0;
    if (short_transactions) run.order_lock_pending = 0;
    bool lock_pending = false;
    despatch_order_despatch(run, [&] {
      run.gosub.call("L4000", [&] { L4000(run); });
      lock_pending = short_transactions && run.order_lock_pending;
      run.gosub.call("L8000", [&] { L8000(run); });
    });
    if (lock_pending) ++bulk.locked_orders;
    const bool stands = despatch_order_end(run);
    if (stands && RBInstalled()) build_installed_systems(run.header, 0, nullptr);
    ++bulk.next;
    // The progress counts the orders despatched: not those refused or rolled back.
    if (stands) ++bulk.count;
  }
  popdown();
}

}  // namespace

void opbdesp(despatch_run& run) {
  run.gosub.enter("opbdesp");
  bulk_state bulk(run);
  open_list_form(bulk);
  bulk.locked_orders = 0;
  int key = fkey::abandon;
  while (key == fkey::abandon) {
    start_list(bulk);
    run.gosub.call("ordent", [&] { ordent(bulk); });
    if (*Getfnkey() == fkey::abandon && bulk.entry_empty(1)) {
      // After a sequence browse the first F1 starts the browse afresh.
      if (bulk.seq_browse_key[0] == '\0') key = 0;
      continue;
    }
    key = confirm_list(bulk);
    if (key == fkey::abandon) {
      if (bulk.by_load) closform(load_form);
      continue;
    }
    despatch_orders(bulk);
  }
  if (MasterOrDA0651() && bulk.locked_orders > 0) {
    char count[12];
    std::snprintf(count, sizeof count, "%d", bulk.locked_orders);
    fpopmsg("order_locks", count, 0);
  }
  dbi_unlock(run.ophead_handle, 0);
  lp_unlock(bulk_despatch_header_lp_slot, lp_record::order_header);
}

// The acknowledgement run: start, selection form, the order loop inside the
// run's transaction, the run's tail.
#include "src/invoicing/order_docs/spool_acknows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/language.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/printlog.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/companies.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/documents/document_language.h"
#include "src/invoicing/order_docs/ack_alt_currency.h"
#include "src/invoicing/order_docs/ack_run.h"
#include "src/invoicing/order_docs/held_order_wait.h"
#include "src/invoicing/order_docs/print_form_flags.h"
#include "src/invoicing/run/page_definition_prompt.h"
#include "src/invoicing/run/run_log.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_handles.h"

namespace {

constexpr const char* ack_program_version = "6.91.1.5";
constexpr const char* ack_main_form = "main";
constexpr int ack_header_instance = 2;
constexpr int ack_spool_class = 11;
constexpr int ophdrpc_file = 1026;
constexpr int opheadc_file = 262;

std::string ack_key(const char* name) {
  const char* value = SysKeyValue(name, "10");
  return value ? trimmed_right(value) : std::string();
}

void ack_read_settings(ack_run& run) {
  doc_frame_settings(run);
  run.print_totals = ack_key("OPACKTOTAL") != "NO";
  run.pricing_unit_prices = ack_key("OPPLPRICE") == "YES" && run.multi_unit == 1;
  run.currency_prices = ack_key("OPCURECDEC") == "YES";
  run.ship_dates = ack_key("OPSHIPDATE") == "YES";
  run.po_back = ack_key("OPPOBACK") == "YES";
  run.po_ship_dates = ack_key("POSHIPDATE") == "YES";
  run.original_orders = UsingDA0282() != 0;
  run.alt_currency = UsingDA0659() != 0;
  currency_ctx_start(run.currency, FileHandle(0, 1));
  std::snprintf(run.currency.sl_period, sizeof run.currency.sl_period, "%s", ack_key("SLPERIOD").c_str());
  sl_currency_settings(FileHandle(0, 1), run.currency.sl_year, run.currency.sl_curr_type,
                       run.currency.base_currency);
  if (ack_key("EO_INSTAL") == "YES") {
    run.edi.directory = ack_key("EOFILESDD");
    run.edi.invoice_ref = ack_key("EOOPINVREF");
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    ack_edi_open(run.edi, Getsysdate());
  }
}

// Binds the selection fields in their order; the number bound.
int ack_bind_selection(ack_run& run) {
  ack_selection& s = run.selection;
  int count = doc_bind_header_ranges(s, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, ++count, "skip_locked_ord", 0, s.skip_locked, "Y1", 0, 0);
  if (run.multi_company) AccessScreen(bindkind::input, nullptr, nullptr, ++count, "prefix", 0, run.prefix, "S1", 0, 0);
  return count;
}

// The checks of an accepted selection: 0 when it passes, else the field
// input resumes at, after the message.
int ack_check_selection(const ack_run& run) {
  const ack_selection& s = run.selection;
  const int refused = doc_check_header_ranges(s, "order_range_invalid");
  if (refused) return refused;
  // Input resumes at the prefix itself (field 12; 11 is the skip answer).
  if (run.multi_company && blank_text(run.prefix, 1)) {
    fpopmsg("no_company", 0);
    return 12;
  }
  return 0;
}

// The selection form until an accepted selection (true) or F1 (false).
bool ack_selection_dialogue(ack_run& run) {
  if (run.multi_company) putfield(ack_main_form, "comp_prefix", fmsg("company", 0), 0);
  putfield(ack_main_form, "skip_lock_ord_msg", fmsg("skip_locked_order", 0), 0);
  fkeys(join_msgs("1", "f9_accept"), 0);
  int start = 1, first = 1;
  for (;;) {
    WRecordSourceLocation("VALIDGET", __FILE__, __LINE__);
    get(ack_bind_selection(run), start, first);
    first = 0;
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key != fkey::accept) continue;
    start = ack_check_selection(run);
    if (start == 0) break;
  }
  fkeys(0);
  return *Getfnkey() == fkey::accept;
}

void ack_prepare_ranges(ack_run& run) { doc_prepare_header_ranges(run.selection); }

// The row tests of the selection: the company prefix, an order still open
// (status below "7"), not acknowledged and needing one, not held, and
// within the ranges (the order number by its upper bound: the walk starts
// at the lower one). The values are compared as texts, never put into a
// query.
bool ack_selected(const ack_run& run) {
  const ophead_rec& h = run.head;
  const ack_selection& s = run.selection;
  if (run.multi_company && h.customer[0] != run.prefix[0]) return false;
  if (h.status[0] > '6') return false;
  if (h.ack_sent_indicator[0] == 'A' || h.ack_sent_indicator[0] == 'N') return false;
  if (h.hold_indicator[0] == 'H') return false;
  return doc_header_in_ranges(h, s, false);
}

// On a server table the walk reads by the selection's condition (the
// server passes over the other orders); ack_selected still judges each
// order read.
void ack_walk_condition_set(ack_run& run) {
  if (!DBIsTablefd(run.h_ophead)) return;
  if (run.multi_company)
    run.walk_condition = std::string("substr(customer, 1, 1) = ") + DBStringToSQL(run.prefix, 1) + " AND ";
  run.walk_condition += "(status < '7' AND ack_sent != 'A' AND ack_sent != 'N' AND hold_indicator != 'H') AND " +
                        doc_header_ranges_condition(run.selection, false);
  if (DBFilter(run.h_ophead, run.walk_condition.c_str()) != 0) aborterr(fmsg("syntax_error", 0));
}

// The walk's condition set aside while an order is read again with its
// lock: it is read as it stands (another run may have acknowledged it
// meanwhile), for ack_selected to judge, as on table files.
class ack_condition_aside {
 public:
  explicit ack_condition_aside(const ack_run& run) : run_(run) {
    if (!run_.walk_condition.empty()) (void)DBFilter(run_.h_ophead, "");
  }
  ~ack_condition_aside() {
    if (!run_.walk_condition.empty() && DBFilter(run_.h_ophead, run_.walk_condition.c_str()) != 0)
      aborterr(fmsg("syntax_error", 0));
  }
  ack_condition_aside(const ack_condition_aside&) = delete;
  ack_condition_aside& operator=(const ack_condition_aside&) = delete;

 private:
  const ack_run& run_;
};

void ack_select_extensions() {
  if (UsingDA0820()) FXSelect(ophead_file, ophdrpc_file);
  if (UsingDA0417()) FXSelect(ophead_file, opheadc_file);
}

// The next order header in key order (the first at or after the lower
// order bound on the first call); false at the end.
bool ack_next_header(ack_run& run, bool first) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", run.selection.order_from);
  ack_select_extensions();
  if (first) {
    const int placed = ARead(run.h_ophead, readmode::exact, key, 1, lockflag::none, nullptr, 0);
    if (placed < 0 && !dbstatus::no_row(placed)) doc_fatal(run, placed);
    if (placed >= 0) {
      ack_select_extensions();
      if (readx(ophead_file, run.h_ophead, "D", 1, key, 0, &run.head, &run.head_ext, 0, sizeof run.head,
                sizeof run.head_ext))
        return true;
      doc_fatal(run, *Geterrcode());
    }
  }
  if (readx(ophead_file, run.h_ophead, "N", 1, key, 0, &run.head, &run.head_ext, 0, sizeof run.head,
            sizeof run.head_ext))
    return true;
  const int status = *Geterrcode();
  if (!dbstatus::no_row(status)) doc_fatal(run, status);
  return false;
}

std::string ack_order_key(const ophead_rec& head) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s", std::string(row_text(head.order_no)).c_str());
  return key;
}

// Reads the order again with lock: true when held by this run, false when
// another user holds it and locked orders are skipped (logged).
bool ack_lock_order(ack_run& run) {
  const ack_condition_aside plain(run);
  const std::string key_text = ack_order_key(run.head);
  HeldOrderWait held(key_text);
  for (;;) {
    dbi_unlock(run.h_ophead, 0);
    ack_select_extensions();
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    if (readx(ophead_file, run.h_ophead, "D", 1, key, 1, &run.head, &run.head_ext, 0, sizeof run.head,
              sizeof run.head_ext)) {
      AuditHeaderBefore(0, ophead_file, &run.head);
      return true;
    }
    const int status = *Geterrcode();
    if (status != dbstatus::locked) doc_fatal(run, status);
    const char skip = run.selection.skip_locked[0];
    if (skip == 'y' || skip == 'Y') {
      printlog("spool_acknows :", fmsg("skipped_locked_ord", key_text.c_str(), 0), 0);
      // The walk goes on after the order passed over.
      std::snprintf(key, sizeof key, "%s", key_text.c_str());
      const int placed = ARead(run.h_ophead, readmode::exact, key, 1, lockflag::none, nullptr, 0);
      if (placed < 0 && placed != dbstatus::locked) doc_fatal(run, placed);
      return false;
    }
    held.again();
  }
}

// The order's currency (its customer's, blank when the customer is not on
// file) and its alternative currency; false when the alternative has no
// rate (the order is not printed).
bool ack_alt_currency_ready(ack_run& run, const slcust_rec* customer) {
  if (!run.alt_currency) {
    alt_curr_print_list(nullptr, 'N', 0);
    return true;
  }
  char code[4];
  std::snprintf(code, sizeof code, "%.3s", customer ? customer->currency : "");
  // A currency without a rate from the base stays in the local decimals;
  // the conversion tells that once the run's transaction is over.
  oi_set_currency(&run.currency, code);
  if (!ack_alt_currency_setup(&run.head, &run.head_ext, run.currency.base_currency, run.currency.sl_curr_type,
                              Getsysdate())) {
    const std::string number(row_text(run.head.order_no));
    // Inside the run's transaction: told once it is over.
    tell_after_transaction("order_not_spooled", number.c_str(), 0);
    printlog("spool_acknows :", fmsg("order_not_spooled", number.c_str(), 0), 0);
    return false;
  }
  alt_curr_print_list(&run.head_ext, 'P', 0);
  alt_curr_print_list(&run.head, 'I', 0);
  return true;
}

// The value format of the order from its customer's currency (L900); no
// customer when it is not on file.
void ack_currency_format(ack_run& run, const slcust_rec* customer) {
  run.calls.enter("L900");
  run.foreign_currency = customer && !blank_text(customer->currency, 3);
  if (run.foreign_currency) {
    run.value_format = doc_number_format(currency_decimals_b(currency_file(1, 0), customer->currency));
    run.currency_code = std::string(row_text(customer->currency));
  } else {
    run.value_format = run.local_format;
    run.currency_code.clear();
  }
}

// The spool of the order: the EDI spool (opened for the first EDI order)
// for an EDI partner's order, else the main spool.
void ack_choose_spool(ack_run& run) {
  run.edi_order = run.edi.on && edi_partner_active(&run.head, run.edi.directory.c_str(), run.edi.invoice_ref.c_str());
  // A partner table that cannot be read is a failure: the order would be
  // marked acknowledged with no acknowledgement sent to its partner.
  if (run.edi.on && !run.edi_order && *Geterrcode() < 0 && !dbstatus::no_row(*Geterrcode()))
    doc_fatal(run, *Geterrcode());
  if (run.edi_order && !run.edi_spool) {
    spoolopn(ack_spool_class, getprog(), &run.edi_spool, &run.edi_spool_number, "");
    if (!run.edi_spool) doc_fatal(run, -1);
  }
  run.spool = run.edi_order ? run.edi_spool : run.main_spool;
  run.spool_number = run.edi_order ? run.edi_spool_number : run.main_spool_number;
  doc_forms_select(run);
}

void ack_show_counts(const ack_run& run) {
  char read[16], spooled[16];
  std::snprintf(read, sizeof read, "%d", run.read);
  std::snprintf(spooled, sizeof spooled, "%d", run.spooled);
  putfield(ack_main_form, "read_msg", fmsg("read_msg", 0), "number_read", read, "spooled_msg", fmsg("spooled", 0),
           "number_spooled", spooled, 0);
  scrflush(1);
}

// One order of the loop, from its locked read to its mark.
void ack_one_order(ack_run& run) {
  if (!ack_lock_order(run)) return;
  // Another run may have acknowledged (or another user held) the order
  // between its read and its lock: it is printed only when it still passes.
  if (!ack_selected(run)) {
    dbi_unlock(run.h_ophead, 0);
    return;
  }
  // The order's customer, read once for its currency and its value format.
  slcust_rec customer_row{};
  const slcust_rec* customer = doc_customer_read(run, run.head.customer, customer_row) ? &customer_row : nullptr;
  if (!ack_alt_currency_ready(run, customer)) {
    dbi_unlock(run.h_ophead, 0);
    return;
  }
  run.calls.call("L900", [&] { ack_currency_format(run, customer); });
  document_language_set(run.company_language, run.customer_language, run.head);
  ack_choose_spool(run);
  // An original order lists the lines of all its parts, summed per
  // original line.
  char number[16];
  std::snprintf(number, sizeof number, "%s", std::string(row_text(run.head.order_no)).c_str());
  run.orig_links = run.original_orders && orig_order_resolve(FileHandle(oporigx_file, 1), number, 1) != 0;
  const std::string price_format = run.price_format;
  if (run.currency_prices && run.foreign_currency) run.price_format = run.value_format;
  run.calls.call("L700", [&] { ack_print_order(run); });
  run.price_format = price_format;
  ++run.spooled;
  print_forms_end(run.forms);
  if (run.language_saved) restlang();
  run.head.ack_sent_indicator[0] = 'A';
  const int rewritten = ARewrite(run.h_ophead, &run.head, sizeof run.head, 1);
  if (rewritten < 0) doc_fatal(run, rewritten);
  AuditHeaderAmend(0, ophead_file, &run.head);
  dbi_unlock(run.h_ophead, 0);
  ack_show_counts(run);
}

void ack_order_loop(ack_run& run) {
  print_form_flags_reset();
  ack_walk_condition_set(run);
  for (bool first = true; ack_next_header(run, first); first = false) {
    // The suffixed parts of a split order are acknowledged with the order.
    if (run.original_orders &&
        is_split_order_part(FileHandle(oporigx_file, 1), std::string(row_text(run.head.order_no)).c_str()))
      continue;
    if (!ack_selected(run)) continue;
    ++run.read;
    ack_one_order(run);
  }
  if (!run.walk_condition.empty()) (void)DBFilter(run.h_ophead, "");
}

void ack_run_tail(ack_run& run) {
  char spooled[16], read[16];
  std::snprintf(spooled, sizeof spooled, "%d", run.spooled);
  std::snprintf(read, sizeof read, "%d", run.read);
  const std::string total = doc_number(run.value_format, run.run_total);
  useprint("print_form_2", run.main_spool);
  if (run.print_totals) {
    printblk(run.main_spool, 24, 0);
    printfld("print_tail", "number_spooled", spooled, "run_total", total.c_str(), "run_total_alt",
             alt_curr_print_list(total.c_str(), 'T', -3), 0);
  }
  endprint("print_form_2");
  putfield(ack_main_form, "msg_4", fmsg("run_completed", 0), "read_msg", fmsg("total_read", 0), "number_read", read,
           "spooled_msg", fmsg("total_spooled", 0), "number_spooled", spooled, "value_msg", fmsg("total_value", 0),
           "total_value", total.c_str(), 0);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  run_log_block("sys_form", "sys_tail",
                {{"end_time", 0, Getsystime()}, {"number_spooled", 0, spooled}, {"total_value", 0, total.c_str()}});
  scrflush(1);
}

}  // namespace

void spool_acknows() {
  ack_run run;
  run.page_header = [&run] { ack_page_header(run); };
  ack_read_settings(run);
  getco("OE", 0, 1);
  setapp("op", "spool_acknows", 10);
  blkscn();
  openform(ack_main_form);
  if (!run.company_language.empty() && !blank(run.company_language)) run.language_saved = true;
  if (run.customer_language) run.language_saved = true;
  if (run.language_saved) savelang();
  header(ack_program_version, "", "", "");
  if (!ack_selection_dialogue(run)) doc_leave(run, exit_status::done);
  if (run.stock_installed && page_definition_prompt(run.page_list) != fkey::accept)
    doc_leave(run, exit_status::done);

  putfield(ack_main_form, "msg_4", fmsg("in_progress", 0), 0);
  scrflush(1);
  doc_log_header();
  spoolopn(ack_spool_class, getprog(), &run.main_spool, &run.main_spool_number, "");
  if (!run.main_spool) aborterr(fmsg("spool_not_opened", 0));
  ack_prepare_ranges(run);
  doc_company_lines_of_prefix(run);
  run.h_ophead = FileHandle(ophead_file, ack_header_instance);
  if (run.h_ophead < 0) aborterr(fmsg("system_error", std::to_string(*Geterrcode()).c_str(), 0));

  if (dbi_beginx() < 0) doc_fatal(run, *Geterrcode());
  ack_order_loop(run);
  ack_run_tail(run);
  spoolcl(run.main_spool, run.main_spool_number);
  if (run.edi_spool) spoolcl(run.edi_spool, run.edi_spool_number);
  if (dbi_commitx() < 0) aborterr(fmsg("run_not_committed", dbi_error_text(), 0));
  doc_leave(run, exit_status::done);
}

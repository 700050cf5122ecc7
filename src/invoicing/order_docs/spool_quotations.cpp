// The quotation run: start, selection form, the pass over the order
// headers inside the run's transaction, the run's tail.
#include "src/invoicing/order_docs/spool_quotations.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/language.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/companies.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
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
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/documents/document_language.h"
#include "src/invoicing/order_docs/held_order_wait.h"
#include "src/invoicing/order_docs/print_form_flags.h"
#include "src/invoicing/order_docs/quote_run.h"
#include "src/invoicing/run/page_definition_prompt.h"
#include "src/invoicing/run/run_log.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_handles.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Prints quotations as a screen program that runs from start to process end. The settings and the
// operator's selection go into one quote_run, which every later step reads and adds to. Order
// headers are then read one by one in key order, and each one that passes the row tests is priced
// in its currency, printed on the run's single spool, and rewritten under a lock. The ranges must
// be prepared before the pass, because the row tests use the prepared bounds and not the entered
// texts. Totals gathered along the way go to the tail page, the screen and the run log before the
// spool is closed and the transaction committed.
constexpr const char* quote_program_version = "6.94.1.4";
constexpr const char* quote_main_form = "main";
constexpr int quote_header_instance = 2;
constexpr int quote_spool_class = 20;
constexpr int quote_lp_slot = 1;
constexpr int quote_ophdrpc_file = 1026;
constexpr int quote_opheadc_file = 262;
constexpr int quote_opheadt_file = 252;

// A key without a value gives an empty text, so callers can compare it or cut it with substr
// without a null test.
std::string quote_key(const char* name) {
  const char* value = SysKeyValue(name, "10");
  return value ? trimmed_right(value) : std::string();
}

void quote_read_settings(quote_run& run) {
  doc_frame_settings(run);
  run.pricing_unit_prices = quote_key("OPPLPRICE") == "YES" && run.multi_unit != 0;
  // Whether the key holds any text is kept apart from its number, so a rounding of 0 set on
  // purpose can be told from no setting.
  run.vat_round_given = !quote_key("OPVATROUND").empty();
  run.vat_round_decimals = SysKeyInt("OPVATROUND", "10");
}

// Binds the form's fields in input order and returns how many there are. quote_check_selection
// answers with these positions as fixed numbers, so a field added, dropped or moved here means
// changing the numbers there too.
int quote_bind_selection(quote_run& run) {
  quote_selection& s = run.selection;
  int count = doc_bind_header_ranges(s, 0);
  auto bind = [&](const char* field, char* buffer, const char* format) {
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, field, 0, buffer, format, 0, 0);
  };
  bind("date_from", s.date_from, "D8");
  bind("date_to", s.date_to, "D8");
  // The prefix is bound only in a multi-company run, and there it moves every later field up by
  // one.
  if (run.multi_company) bind("prefix", run.prefix, "S1");
  const char* names[3][2] = {{"tranco1f", "tranco1t"}, {"tranco2f", "tranco2t"}, {"tranco3f", "tranco3t"}};
  for (int n = 0; n < 3; ++n) {
    bind(names[n][0], s.tran_from[n], "S10");
    bind(names[n][1], s.tran_to[n], "S10");
  }
  bind("quote", s.kind, "U1");
  return count;
}

// A blank date opens its side of the range: callers pass 0 for the lower end and 999999 for the
// upper.
long quote_day(const char* date, long blank_day) { return blank_text(date, 8) ? blank_day : datchk(date); }

// The checks of an accepted selection: 0 when it passes, else the field
// input resumes at, after the message.
int quote_check_selection(const quote_run& run) {
  const quote_selection& s = run.selection;
  // Shift for the fields bound after the prefix: the first transaction code is field 13 without
  // companies and 14 with them, the quotation kind 19 or 20.
  const int p = run.multi_company ? 1 : 0;
  const int refused = doc_check_header_ranges(s, "quote_range_invalid");
  if (refused) return refused;
  // Equal dates pass, and so does a range with either side blank, since a blank side becomes 0 or
  // 999999.
  if (quote_day(s.date_from, 0) > quote_day(s.date_to, 999999)) {
    fpopmsg("date_invalid", 0);
    return 11;
  }
  if (run.multi_company && blank_text(run.prefix, 1)) {
    fpopmsg("no_company", 0);
    return 13;
  }
  // Each entry ends with the position of its lower field, so a refused pair sends the operator
  // back there; the second pair, for example, to 15, or 16 with a company prefix.
  const int tran_refused = doc_check_ranges({
      {s.tran_from[0], s.tran_to[0], 10, "tran_range_invalid", 13 + p},
      {s.tran_from[1], s.tran_to[1], 10, "tran_range_invalid", 15 + p},
      {s.tran_from[2], s.tran_to[2], 10, "tran_range_invalid", 17 + p},
  });
  if (tran_refused) return tran_refused;
  // Only capital Q and P pass; the same character is later compared directly with the header's own
  // kind.
  if (s.kind[0] != 'Q' && s.kind[0] != 'P') {
    fpopmsg("invalid_quote", 0);
    return 19 + p;
  }
  return 0;
}

// Repeats the form until the operator abandons it or accepts a selection that passes the checks;
// true only for the latter.
bool quote_selection_dialogue(quote_run& run) {
  if (run.multi_company) putfield(quote_main_form, "comp_prefix", fmsg("company", 0), 0);
  putfield(quote_main_form, "tran_msg1", fmsg("header_tran_1", 0), "tran_msg2", fmsg("header_tran_2", 0),
           "tran_msg3", fmsg("header_tran_3", 0), 0);
  fkeys(fmsg("list_19", 0), 0);
  int start = 1, first = 1;
  int key = fkey::none;
  for (;;) {
    // Abandon and accept are allowed only while the form is being read and are switched off again
    // straight after.
    allowkey(fkey::abandon, fkey::accept, 0);
    WRecordSourceLocation("VALIDGET", __FILE__, __LINE__);
    get(quote_bind_selection(run), start, first);
    allowkey(0);
    first = 0;
    key = *Getfnkey();
    if (key == fkey::abandon) break;
    // Any other key goes back into the form without checks, resuming at the same start field as
    // before.
    if (key != fkey::accept) continue;
    // A refusal gives the number of the field at fault, which becomes the start of the next input;
    // 0 ends the loop.
    start = quote_check_selection(run);
    if (start == 0) break;
  }
  fkeys(0);
  return key == fkey::accept;
}

// Turns the accepted texts into the bounds quote_selected compares with. The lower transaction
// codes are used as entered; only the upper ones need a prepared form.
void quote_prepare_ranges(quote_run& run) {
  quote_selection& s = run.selection;
  doc_prepare_header_ranges(s);
  for (int n = 0; n < 3; ++n) s.tran_high[n] = doc_range_to(s.tran_to[n], 10);
  s.day_from = quote_day(s.date_from, 0);
  s.day_to = quote_day(s.date_to, 999999);
}

// The row tests: the company prefix, the kind chosen, status "Q", and every
// range (the order date as a day number). Values are compared as texts.
bool quote_selected(const quote_run& run) {
  const ophead_rec& h = run.head;
  const quote_selection& s = run.selection;
  if (run.multi_company && h.customer[0] != run.prefix[0]) return false;
  if (h.quote[0] != s.kind[0] || h.status[0] != 'Q') return false;
  if (!doc_header_in_ranges(h, s, true)) return false;
  // A blank order date counts as day 0, so it falls out of the range as soon as the lower day is
  // above 0.
  const long day = blank_text(h.date_entered, 8) ? 0 : datchk(column(h.date_entered).c_str());
  if (day < s.day_from || day > s.day_to) return false;
  const char* codes[3] = {h.tran_code1, h.tran_code2, h.tran_code3};
  for (int n = 0; n < 3; ++n)
    if (!doc_in_range(codes[n], 10, s.tran_from[n], s.tran_high[n])) return false;
  return true;
}

// Chooses the header extensions to be read, each only when its own feature is in use.
// quote_next_header calls this ahead of every read.
void quote_select_extensions() {
  if (LegalPaperIndia()) FXSelect(ophead_file, quote_opheadt_file);
  if (UsingDA0417()) FXSelect(ophead_file, quote_opheadc_file);
  if (UsingDA0820()) FXSelect(ophead_file, quote_ophdrpc_file);
}

// Order numbers are padded with spaces to ten characters, so "A123" becomes "A123" and six spaces.
// Both the legal-paper lookup and the locked read use this form.
std::string quote_order_key(const ophead_rec& head) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s", std::string(row_text(head.order_no)).c_str());
  return key;
}

// The next order header in key order with its legal-paper record; false
// at the end.
bool quote_next_header(quote_run& run, char* key) {
  quote_select_extensions();
  if (!readx(ophead_file, run.h_ophead, "N", 1, key, 0, &run.head, &run.head_ext, 0, sizeof run.head,
             sizeof run.head_ext)) {
    // Only a no-row answer means the end of the file. Any other status is fatal, as taking it for
    // the end would commit a run that had skipped orders.
    const int status = *Geterrcode();
    if (!dbstatus::no_row(status)) doc_fatal(run, status);
    return false;
  }
  // Cleared for each header, so that an order without a legal-paper record cannot print the
  // details of the order before it.
  run.head_lp = opheadl_rec{};
  std::string lp_key = quote_order_key(run.head);
  run.head_lp_found = lp_read(1, quote_lp_slot, lp_key.data(), 0, &run.head_lp, lp_record::order_header) != 0;
  // Without its record a quotation is printed with blank legal-paper
  // details; a record that cannot be read is a failure, not a blank one.
  if (!run.head_lp_found && LegalPaperMode() && !dbstatus::no_row(*Geterrcode())) doc_fatal(run, *Geterrcode());
  return true;
}

// The value format and currency code of the quotation (L900).
void quote_currency(quote_run& run) {
  run.calls.enter("L900");
  // The local format and decimals stand unless the customer is found and has a currency. They are
  // set anew for each quotation, so nothing carries over from the last customer.
  run.value_format = run.local_format;
  run.vat_decimals = run.local_decimals;
  slcust_rec customer{};
  const bool found = doc_customer_read(run, run.head.customer, customer);
  if (found && !blank_text(customer.currency, 3)) {
    run.currency_code = std::string(row_text(customer.currency)).substr(0, 3);
    run.vat_decimals = currency_decimals_b(currency_file(1, 0), customer.currency);
    run.value_format = doc_number_format(run.vat_decimals);
  } else {
    // A missing customer or a blank currency falls back to the first three characters of the base
    // currency key.
    run.currency_code = quote_key("BASECURR").substr(0, 3);
  }
}

// The quotation read again under its lock and rewritten with its
// legal-paper record.
void quote_rewrite(quote_run& run) {
  const std::string key_text = quote_order_key(run.head);
  ophead_rec locked{};
  HeldOrderWait held(key_text);
  for (;;) {
    // Both records are released before every attempt, so a wait for the header does not keep its
    // legal-paper record locked.
    dbi_unlock(run.h_ophead, 0);
    lp_unlock(quote_lp_slot, lp_record::order_header);
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    const int status = ARead(run.h_ophead, readmode::exact, key, 1, lockflag::lock, &locked, sizeof locked);
    if (status >= 0) break;
    // Only a lock held elsewhere is worth another attempt; every other status, a vanished row
    // included, ends the run.
    if (status != dbstatus::locked) doc_fatal(run, status);
    held.again();
  }
  // The audit needs the row as it stood, so this call comes before the rewrite and its partner
  // after it.
  AuditHeaderBefore(0, ophead_file, &locked);
  // The row just read under the lock goes back, not the copy in run.head, so a change saved by
  // someone else since the pass read it is kept.
  const int rewritten = ARewrite(run.h_ophead, &locked, sizeof locked, 1);
  if (rewritten < 0) doc_fatal(run, rewritten);
  // A quotation without a legal-paper record has none to rewrite.
  if (run.head_lp_found && !lp_write(lp_write_rewrite, quote_lp_slot, &run.head_lp, lp_record::order_header))
    doc_fatal(run, *Geterrcode());
  AuditHeaderAmend(0, ophead_file, &locked);
  dbi_unlock(run.h_ophead, 0);
  lp_unlock(quote_lp_slot, lp_record::order_header);
}

// The order matters: the currency step sets the format the printing uses, and the header is
// rewritten only after its quotation has been printed.
void quote_one(quote_run& run) {
  document_language_set(run.company_language, run.customer_language, run.head);
  doc_forms_select(run);
  run.calls.call("L900", [&] { quote_currency(run); });
  run.calls.call("L700", [&] { quote_print(run); });
  ++run.spooled;
  quote_rewrite(run);
  print_forms_end(run.forms);
  // The saved language comes back before the progress message is fetched, so the operator does not
  // see it in the document's language.
  if (run.language_saved) restlang();
  char spooled[16];
  std::snprintf(spooled, sizeof spooled, "%d", run.spooled);
  putfield(quote_main_form, "spooled_msg", fmsg("spooled", 0), "number_spooled", spooled, 0);
  scrflush(1);
}

void quote_run_tail(quote_run& run) {
  printblk(run.spool, 24, 0);
  char spooled[16];
  std::snprintf(spooled, sizeof spooled, "%d", run.spooled);
  // Run totals use the local format, since value_format still belongs to the last quotation's
  // currency.
  const std::string nett = doc_number(run.local_format, run.run_nett);
  const std::string gross = doc_number(run.local_format, run.run_gross);
  // Taken from the run's form set, so a run of kind P prints its tail on print_form_2a.
  const char* tail_form = run.forms[1];
  useprint(tail_form, run.spool);
  printfld("print_tail", "number_spooled", spooled, "run_total_nett", nett.c_str(), "run_total_gross", gross.c_str(),
           0);
  endprint(tail_form);
  putfield(quote_main_form, "msg_4", fmsg("run_completed", 0), "spooled_msg", fmsg("total_spooled", 0),
           "number_spooled", spooled, "value_nett_msg", fmsg("total_value_nett", 0), "value_gross_msg",
           fmsg("total_value_gross", 0), "total_value_nett", nett.c_str(), "total_value_gross", gross.c_str(), 0);
  // Takes the time afresh, so that the log's end time is that of the tail.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  run_log_block("sys_form", "sys_tail",
                {{"end_time", 0, Getsystime()},
                 {"number_spooled", 0, spooled},
                 {"total_value_nett", 0, nett.c_str()},
                 {"total_value_gross", 0, gross.c_str()}});
  scrflush(1);
}

}  // namespace

void spool_quotations() {
  quote_run run;
  // The callback holds a reference to run, which is therefore kept as a local for the whole
  // program.
  run.page_header = [&run] { quote_page_header(run); };
  quote_read_settings(run);
  getco("OE", 0, 1);
  setapp("op", "spool_quotations", 10);
  blkscn();
  openform(quote_main_form);
  // The language is saved only if a company or customer language may replace it; quote_one
  // restores it on the same condition.
  run.language_saved = (!run.company_language.empty() && !blank(run.company_language)) || run.customer_language;
  if (run.language_saved) savelang();
  header(quote_program_version, "", "", "");
  // Leaving here or at the page prompt comes before the transaction and the spool are opened, so
  // there is nothing to undo.
  if (!quote_selection_dialogue(run)) doc_leave(run, exit_status::done);
  if (run.stock_installed && page_definition_prompt(run.page_list) != fkey::accept)
    doc_leave(run, exit_status::done);
  quote_prepare_ranges(run);
  doc_company_lines_of_prefix(run);
  if (run.selection.kind[0] == 'P') {
    run.forms[0] = "print_form_a";
    run.forms[1] = "print_form_2a";
    run.forms[2] = "print_form_3a";
    run.ec_fields = ec_trade_active() != 0;
  }
  run.h_ophead = FileHandle(ophead_file, quote_header_instance);
  if (run.h_ophead < 0) aborterr(fmsg("system_error", std::to_string(*Geterrcode()).c_str(), 0));

  if (dbi_beginx() < 0) doc_fatal(run, *Geterrcode());
  putfield(quote_main_form, "msg_4", fmsg("in_progress", 0), 0);
  scrflush(1);
  doc_log_header();
  spoolopn(quote_spool_class, getprog(), &run.spool, &run.spool_number, "");
  if (!run.spool) doc_fatal(run, -1);
  print_form_flags_reset();
  char key[121] = "";
  // This read only places the file for the pass: it takes no lock and no row, so a no-row answer
  // is normal here.
  const int placed = ARead(run.h_ophead, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  if (placed < 0 && !dbstatus::no_row(placed)) doc_fatal(run, placed);
  while (quote_next_header(run, key))
    if (quote_selected(run)) quote_one(run);
  // The tail prints on the spool and so must come before it is closed. The commit is last, so the
  // rewritten headers stand only once the whole run has been printed.
  quote_run_tail(run);
  spoolcl(run.spool, run.spool_number);
  if (dbi_commitx() < 0) aborterr(fmsg("run_not_committed", dbi_error_text(), 0));
  doc_leave(run, exit_status::done);
}

// The transaction group enquiry.
#include "src/nominal/enquiry/group_enquiry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary/row_security.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/code_security.h"
#include "src/nominal/journals/journal_text_entry.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/nl_transactions.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/tax/intphase.h"

namespace {

// Walks the transactions of one group, or of one journal, to count, show and print them.
// transaction_group_enquiry opens its own table instances, counts the rows and hands a group_run
// to the screen loop, which redraws pages as keys come in. The group_run carries the handles, the
// selection, the paging and the amount mode. Counting, paging and printing all go through
// group_rows, so they select rows by the same rules. Rows stay raw bytes read at fixed offsets
// until group_line_values turns them into text, hiding amounts by the user's security grade.
constexpr int group_transaction_instance = 3;
constexpr int group_master_instance = 3;
constexpr int group_group_key = nltran_group_key;
constexpr int group_journal_key = nltran_reference_key;
constexpr int group_row_buffer = 1024;  // a transaction row and room for its extension

// Places within a transaction row.
namespace group_at {
constexpr int year = 0, code = 2, period = 18, element[5] = {22, 40, 56, 70, 82}, account = 92;
constexpr int reference = nltran_reference_at, journal_date = 121, description = 131, post_date = 153;
constexpr int contra = 163, origin = nltran_origin_at, vat_code = 185, base_amount = 189, from_period = 197;
constexpr int currency = 201, currency_amount = 205, history = 213, transaction_date = 233, currency_type = 243;
constexpr int revalue = 247, analysis[3] = {249, 261, 273}, source[2] = {285, 311}, multidiv = 337;
constexpr int rate = 339, report_amount = 347, previous_base = 355, previous_report = 363, group = nltran_group_at;
constexpr int sequence = nltran_sequence_at, batch = 392;
}  // namespace group_at

std::string group_field(const char* row, int at, int width) { return trimmed_right(field_text(row + at, width)); }
// The amounts lie at unaligned places such as byte 189, so the value is copied out rather than
// read through a double pointer.
double group_double(const char* row, int at) {
  double value;
  std::memcpy(&value, row + at, sizeof value);
  return value;
}
std::string group_number(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The run of an enquiry: its tables, what it selects and how it shows it.
struct group_run {
  std::string group, journal;  // 10 characters each, blank padded
  // The handles are -1 until a caller sets them. group_transaction_count sets only the
  // transactions handle, which is enough because group_rows reads no other table.
  int transactions = -1, masters = -1, currencies = -1;
  std::string base;
  // The mode selects the amount shown: 0 base, 1 reporting, 2 transaction. Pages count from 1.
  int count = 0, lines = 1, pages = 1, page = 1, mode = 0;
  const char* form = "group_enquiry";
};

// Whether the row belongs to the enquiry's group (or journal).
bool group_member(const group_run& run, const char* row) {
  // A blank selection is not tested; when both group and journal are given, a row must match both.
  const bool by_group = !blank(run.group.c_str(), 10);
  if (by_group && std::strncmp(row + group_at::group, run.group.c_str(), 10) != 0) return false;
  if (!blank(run.journal.c_str(), 10) && std::strncmp(row + group_at::reference, run.journal.c_str(), 10) != 0)
    return false;
  return true;
}

// The rows of the group (or journal) in key order; fn gets each and answers
// false to stop.
template <typename Each>
void group_rows(const group_run& run, Each each) {
  // The group decides the key when both are given, and the journal is then only a filter applied
  // by group_member.
  const bool by_group = !blank(run.group.c_str(), 10);
  const int key_no = by_group ? group_group_key : group_journal_key;
  char key[121];
  std::snprintf(key, sizeof key, "%s", (by_group ? run.group : run.journal).c_str());
  std::vector<char> row(group_row_buffer);
  int status = ARead(run.transactions, readmode::exact, key, key_no, 0, row.data(), nltran_row_size);
  // When no row has exactly this key, the read moves to the next one in key order. The
  // ten-character comparison in the loop then decides whether that row belongs, so a longer stored
  // key that begins with the wanted text is still found.
  if (status < 0 && dbstatus::no_row(status))
    status = ARead(run.transactions, readmode::next, key, key_no, 0, row.data(), nltran_row_size);
  const char* start = by_group ? run.group.c_str() : run.journal.c_str();
  const int start_at = by_group ? group_at::group : group_at::reference;
  // Matching rows are adjacent in key order, so the first one with a different start ends the
  // walk.
  while (row_or_stop(status, "nltran.m") && std::strncmp(row.data() + start_at, start, 10) == 0) {
    // A row that fails the other filter is passed over and the walk goes on; only a false answer
    // from the callback ends it early.
    if (group_member(run, row.data()) && !each(row.data())) return;
    status = ARead(run.transactions, readmode::next, key, key_no, 0, row.data(), nltran_row_size);
  }
}

// The code's master row; false when it is not there.
bool group_master(const group_run& run, const char* row, nlmast_rec* master) {
  char key[121];
  nominal_code_key(key, group_field(row, group_at::code, 16).c_str());
  return row_or_stop(ARead(run.masters, readmode::exact, key, 1, 0, master, sizeof *master), "nlmast.m");
}

// Whether the user may see the amounts of the row's code.
bool group_visible(const group_run& run, const char* row) {
  // With system key "SECURITY" off, every amount is visible and the master is not read.
  if (!SysKeyYes("SECURITY", "10")) return true;
  nlmast_rec master{};
  // A code without a master row has no access code to grade, so its amounts are shown.
  if (!group_master(run, row, &master)) return true;
  const int grade = nl_code_security(master.access_code);
  // Grades 1 (full) and 2 (enquiry only) show the amounts; 0 (none) and 3 (posting only) hide
  // them. SecAccessCode must agree as well.
  return SecAccessCode(0, 0) && grade != 0 && grade != 3;
}

// Periods "00" and "19" become letters everywhere, while "20" becomes "B" on screen but prints as
// "20". Any other period is returned as stored, without trailing blanks.
std::string group_period_text(const char* row, bool on_screen) {
  const std::string period = group_field(row, group_at::period, 2);
  if (period == "00") return "O";
  if (period == "19") return "A";
  if (period == "20" && on_screen) return "B";
  return period;
}

// A line's values by field name (the print's names where they differ).
struct group_value {
  std::string screen, print, text;
};

// Builds one list of values that serves both the screen forms and the print. Fields that a form
// lacks are dropped later by group_put, so a new value can be added here without touching each
// form.
std::vector<group_value> group_line_values(const group_run& run, const char* row, bool on_screen) {
  bool debit = false;
  nlmast_rec master{};
  const bool has_master = group_master(run, row, &master);
  const std::string account_currency = has_master ? trimmed_right(field_text(master.currency, 3)) : "";
  std::string amount = group_amount_text(row, run.mode, run.currencies, run.base, account_currency, &debit);
  // An empty amount is also the sign that the line is hidden. The formatted amount is at least 20
  // characters wide, so it is empty only when cleared here.
  if (!group_visible(run, row)) amount.clear();
  const bool hidden = amount.empty();
  const bool periods = intphase_check() != 0;
  // A hidden line loses its codes, description, elements and all amounts, but keeps its
  // references, dates, origin and exchange rate.
  const std::string description = !hidden && has_master ? trimmed_right(field_text(master.description, 30)) : "";
  const auto shown = [hidden](const std::string& text) { return hidden ? std::string() : text; };
  // Only one of debit and credit receives the amount, chosen by the flag from group_amount_text.
  // Year and period stay blank unless intphase_check answers non-zero.
  std::vector<group_value> values = {
      {"tran_year", "", periods ? group_field(row, group_at::year, 2) : ""},
      {"posting_code", "", shown(group_field(row, group_at::code, 16))},
      {"posting_code_desc", "", description},
      {"tran_period", "", periods ? group_period_text(row, on_screen) : ""},
      {"account_code", "", shown(group_field(row, group_at::account, 16))},
      {"transaction", "", group_field(row, group_at::reference, 12)},
      {"journal_date", "", group_field(row, group_at::journal_date, 8)},
      {"journal_desc", "description", group_field(row, group_at::description, 20)},
      {"post_date", "posted_date", group_field(row, group_at::post_date, 8)},
      {"nl_contra", "", group_field(row, group_at::contra, 16)},
      {"origin", "", group_field(row, group_at::origin, 2)},
      {"vat_code", "", group_field(row, group_at::vat_code, 2)},
      {"from_period", "", group_field(row, group_at::from_period, 2)},
      {"currency_code", "", group_field(row, group_at::currency, 3)},
      {"currency_amount", "transaction_amount", shown(group_number("%20.3f", group_double(row, group_at::currency_amount)))},
      {"history_ref", "history_reference", group_field(row, group_at::history, 18)},
      {"transaction_date", "", group_field(row, group_at::transaction_date, 8)},
      {"currency_type", "", group_field(row, group_at::currency_type, 2)},
      {"revalue_status", "", group_field(row, group_at::revalue, 1)},
      {"multidiv", "operator", group_field(row, group_at::multidiv, 1)},
      {"exchange_rate", "", group_number("%7.3f", group_double(row, group_at::rate))},
      {"report_amount", "reporting_amount", shown(group_number("%20.3f", group_double(row, group_at::report_amount)))},
      {"pre_base_amt", "prev_base_amount", shown(group_number("%20.3f", group_double(row, group_at::previous_base)))},
      {"pre_rept_amt", "prev_rep_amount", shown(group_number("%20.3f", group_double(row, group_at::previous_report)))},
      {"transaction_group", "", group_field(row, group_at::group, 10)},
      {"sequence", "", group_field(row, group_at::sequence, 10)},
      {"batch_reference", "", group_field(row, group_at::batch, 10)},
      {"debit", "", debit ? amount : ""},
      {"credit", "", debit ? "" : amount},
  };
  // The field names count from 1 while the offsets count from 0, so element[0] at byte 22 fills
  // "element1".
  for (int i = 0; i < 5; ++i)
    values.push_back({"element" + std::to_string(i + 1), "", shown(group_field(row, group_at::element[i], 16))});
  for (int i = 0; i < 3; ++i)
    values.push_back({"analysis_code" + std::to_string(i + 1), "analysis" + std::to_string(i + 1),
                      group_field(row, group_at::analysis[i], 10)});
  for (int i = 0; i < 2; ++i)
    values.push_back({"source" + std::to_string(i + 1), "", group_field(row, group_at::source[i], 25)});
  return values;
}

// Writes a value into a field of the form when the form has it.
void group_put(const group_run& run, const std::string& field, int element, const std::string& text) {
  // Element 0 means a single field; array elements count from 1. A field the form does not have,
  // or an element past the array's upper limit, is skipped without a message, which lets forms
  // with different fields share the same values.
  int low = 0, high = 0;
  if (!arraylim(run.form, field.c_str(), &low, &high)) return;
  if (element == 0)
    putfield(run.form, field.c_str(), text.c_str(), 0);
  else if (element <= high)
    putarray(run.form, field.c_str(), element, text.c_str(), 0);
}

// Any mode other than 1 or 2 reads as base, matching the default in group_amount_text.
const char* group_mode_text(int mode) {
  return fmsg(mode == 1 ? "reporting" : mode == 2 ? "transaction" : "base", 0);
}

// The arrays of the enquiry's forms.
constexpr const char* group_screen_arrays[] = {"tran_year",     "posting_code",  "posting_code_desc", "tran_period",
                                               "transaction",   "origin",        "debit",             "credit",
                                               "currency_code", "journal_desc",  "report_amount",     "sequence"};

// Shows the page: the header and one element per transaction. The rows of
// the page's lines go into lines (for the note and dispute keys).
void group_enquiry_page(group_run& run, std::vector<std::string>* lines) {
  char number[16];
  // The precision pads with zeros: 42 transactions show as "000042", and page 3 below as "00003".
  std::snprintf(number, sizeof number, "%6.6d", run.count);
  group_put(run, "nitems", 0, number);
  group_put(run, "currency", 0, group_mode_text(run.mode));
  std::snprintf(number, sizeof number, "%5.5d", run.page);
  group_put(run, "page", 0, number);
  std::snprintf(number, sizeof number, "%5.5d", run.pages);
  group_put(run, "total_pages", 0, number);
  for (const char* field : group_screen_arrays) {
    int low = 0, high = 0;
    // The arrays are cleared first, because a last page with fewer rows would otherwise leave
    // lines of the page before on screen.
    if (arraylim(run.form, field, &low, &high)) clearsub(run.form, field);
  }
  lines->clear();
  // A page is found by walking from the first row again: page 3 with 10 lines passes over 20 rows.
  // Later pages therefore take longer to show.
  int skip = (run.page - 1) * run.lines;
  std::string first_group;
  // This compares only the rows on the current page, so a journal that spans several groups can
  // show a single group on one page and "various" on another.
  bool various = false;
  group_rows(run, [&](const char* row) {
    if (skip > 0) {
      --skip;
      return true;
    }
    const std::string own_group(row + group_at::group, 10);
    if (first_group.empty()) first_group = own_group;
    if (own_group != first_group) various = true;
    // The row is copied because the walk reuses its buffer for the next read. Its element number
    // is the size after the push, so it starts at 1.
    lines->push_back(std::string(row, nltran_row_size));
    const int element = static_cast<int>(lines->size());
    for (const group_value& value : group_line_values(run, row, true)) group_put(run, value.screen, element, value.text);
    // A full page answers false, which stops the walk without reading the remaining rows.
    return static_cast<int>(lines->size()) < run.lines;
  });
  const bool by_group = !blank(run.group.c_str(), 10);
  group_put(run, "group", 0, by_group ? trimmed_right(run.group) : various ? fmsg("various", 0) : trimmed_right(first_group));
}

// Asks for a page: its number, or 0 when the operator left.
int group_enquiry_goto_page(const group_run& run) {
  // A form that does not open gives 0, the same answer as leaving, so the caller keeps its page.
  if (openform("get_page") < 0) return 0;
  int chosen = 0;
  for (;;) {
    char page[8] = "";
    setallow(fmsg("get_page_keys", 0));
    getfield("get_page", 1, 1, "page", page, "N5", 0);
    if (*Getgotkey() == fkey::abandon) break;
    const int number = std::atoi(page);
    // An empty or non-numeric entry becomes 0 in atoi and is refused with the other numbers
    // outside 1 to run.pages; the operator is asked again.
    if (number < 1 || number > run.pages) {
      fpopmsg("invalid_page", 0);
      continue;
    }
    chosen = number;
    break;
  }
  closform("get_page");
  useform(run.form);
  return chosen;
}

// The note (F8) or dispute (F9) of a journal line.
void group_enquiry_note(const std::string& row, int key) {
  // Only lines of origin "NJ" that carry a sequence number can have a note or dispute, as the
  // sequence is part of the text key.
  if (group_field(row.c_str(), group_at::origin, 2) != "NJ" || blank(row.c_str() + group_at::sequence, 10)) {
    fpopmsg("option_not_available", 0);
    return;
  }
  if (blank(row.c_str() + group_at::reference, 12)) {
    fpopmsg("enquiry_denied", 0);
    return;
  }
  char text_key[64];
  // The key is 46 characters: "NL001" padded to 6, the first 10 of the 12 reference characters,
  // and the sequence padded to 30. Changing a width would stop it matching texts stored earlier.
  std::snprintf(text_key, sizeof text_key, "%-6.6s%-10.10s%-30.30s", "NL001", row.c_str() + group_at::reference,
                field_text(row.c_str() + group_at::sequence, 10).c_str());
  // The caller passes only F8 or the accept key, so anything but F8 opens the dispute.
  if (key == fkey::f8)
    journal_text_entry(text_key, 2, 2);
  else
    journal_dispute_entry(text_key, 2, "nl", "journal_entry", 2);
}

void group_enquiry_print(group_run& run) {
  FILE* spool = nullptr;
  int number = 0;
  if (spoolopn(4, "Transaction Group Enquiry", &spool, &number, "") != 0) {
    fpopmsg("print_not_opened", 0);
    return;
  }
  useprint("group_print", spool);
  char count[16];
  std::snprintf(count, sizeof count, "%6d", run.count);
  const std::string group = trimmed_right(run.group.empty() ? run.journal : run.group);
  print_block("header", {{"dtgroup", 0, group.c_str()}, {"number_trans", 0, count}, {"date", 0, Getsysdate()},
                         {"time", 0, Getsystime()}});
  // The print takes every selected row rather than the current page, in the amount mode chosen on
  // screen.
  group_rows(run, [&](const char* row) {
    const std::vector<group_value> values = group_line_values(run, row, false);
    // The fields are given pointers into the strings of values, so values must stay alive and
    // unchanged until print_block returns.
    std::vector<PrintValue> fields;
    for (const group_value& value : values)
      fields.push_back({(value.print.empty() ? value.screen : value.print).c_str(), 0, value.text.c_str()});
    print_block("detail", fields);
    return true;
  });
  endprint("group_print");
  spoolcl(spool, number);
}

void group_enquiry_screen(group_run& run) {
  run.form = UsingDA0659() ? "group_enquiry_emu" : "group_enquiry";
  if (openform(run.form) < 0) return;
  int low = 0, high = 0;
  // A form without a posting_code array is measured by its posting_code_desc array instead. If it
  // has neither, the limits stay 0 and one line per page is used.
  if (!arraylim(run.form, "posting_code", &low, &high)) arraylim(run.form, "posting_code_desc", &low, &high);
  run.lines = high >= low && high > 0 ? high - low + 1 : 1;
  // The division rounds up: 25 transactions at 12 lines make (25 + 11) / 12 = 3 pages. The line
  // count is at least 1, so it cannot divide by zero.
  run.pages = (run.count + run.lines - 1) / run.lines;
  // With this project on, the operator picks a line with choose, as notes and disputes need one;
  // otherwise only a key is read and F8 and accept just sound the bell.
  const bool notes = UsingProject("DA0583") != 0;
  const std::string go_to = fmsg("f7_goto", 0), text = fmsg("f8_text", 0), dispute = fmsg("f9_dispute", 0),
                    toggle = fmsg("f11_toggle", 0);
  const std::string legend = notes ? fmsg("group_keys_notes", go_to.c_str(), text.c_str(), dispute.c_str(),
                                          toggle.c_str(), 0)
                                   : fmsg("group_keys", go_to.c_str(), toggle.c_str(), 0);
  setallow(legend.c_str());
  std::vector<std::string> lines;
  group_enquiry_page(run, &lines);
  for (;;) {
    int chosen = 1;
    int key;
    if (notes) {
      allowkey(fkey::abandon, fkey::f3, fkey::f6, fkey::f7, fkey::f8, fkey::accept, fkey::f10, fkey::f11, 0);
      // The upper bound is held at 1 or more so that choose gets a valid range even when the page
      // came back empty.
      key = choose(run.form, "posting_code", 1, std::max<int>(1, static_cast<int>(lines.size())), &chosen);
      allowkey(0);
    } else {
      key = getkey(0);
    }
    if (key == fkey::abandon) break;
    // In this switch, break leads to the redraw below the switch, while continue waits for the
    // next key and leaves the page as it is. A new key that changes the page or the mode must end
    // in break.
    switch (key) {
      case fkey::f3:
        run.page = 1;
        break;
      case fkey::f6:
        if (run.page >= run.pages) {
          fpopmsg("last_page", 0);
          continue;
        }
        ++run.page;
        break;
      case fkey::f7: {
        const int page = group_enquiry_goto_page(run);
        if (page == 0) continue;
        run.page = page;
        break;
      }
      case fkey::f8:
      case fkey::accept:
        // The choice counts from 1 and the lines from 0. The range check matters when the page is
        // empty, because chosen is still 1 then.
        if (notes && chosen >= 1 && chosen <= static_cast<int>(lines.size()))
          group_enquiry_note(lines[static_cast<std::size_t>(chosen - 1)], key);
        else
          bell();
        // The note and dispute entries may have made another form current, so the enquiry's form
        // is selected again before the next key.
        useform(run.form);
        continue;
      case fkey::f10:
        group_enquiry_print(run);
        continue;
      case fkey::f11:
        // The mode goes from base to reporting to transaction and back to base; the page number is
        // kept.
        run.mode = (run.mode + 1) % 3;
        break;
      default:
        bell();
        continue;
    }
    group_enquiry_page(run, &lines);
  }
  closform(run.form);
}

}  // namespace

// The sign is moved out of the text into debit: -12.5 with two decimals gives "12.50"
// right-aligned in 20 characters and debit false. Zero counts as credit too. The decimals follow
// the currency of the chosen amount, which is the account's currency for the reporting amount.
std::string group_amount_text(const char* row, int mode, int currency_handle, const std::string& base_currency,
                              const std::string& account_currency, bool* debit) {
  double amount = group_double(row, group_at::base_amount);
  std::string currency = base_currency;
  if (mode == 1) {
    amount = group_double(row, group_at::report_amount);
    currency = account_currency;
  } else if (mode == 2) {
    amount = group_double(row, group_at::currency_amount);
    currency = group_field(row, group_at::currency, 3);
  }
  *debit = amount > 0;
  char text[48];
  std::snprintf(text, sizeof text, "%20.*f", currency_decimals_b(currency_handle, currency.c_str()), std::fabs(amount));
  return text;
}

bool group_transaction_count(const char* group, const char* journal, int* count, int transaction_handle,
                             char* first_key) {
  group_run run;
  char text[11];
  // The selection is padded to exactly 10 characters because the walk compares 10 bytes; a null
  // becomes all blanks, meaning not selected.
  std::snprintf(text, sizeof text, "%-10.10s", group ? group : "");
  run.group = text;
  std::snprintf(text, sizeof text, "%-10.10s", journal ? journal : "");
  run.journal = text;
  run.transactions = transaction_handle;
  *count = 0;
  group_rows(run, [&](const char* row) {
    // The first key is the group, or the reference when no group was given. The buffer must hold
    // 121 bytes; it may be null, and it is left untouched when no row matches.
    if (*count == 0 && first_key) std::snprintf(first_key, 121, "%.10s", row + (blank(run.group.c_str(), 10) ? group_at::reference : group_at::group));
    ++*count;
    return true;
  });
  return *count > 0;
}

void transaction_group_enquiry(const char* group, int currency_handle) {
  const ScopedApp enquiry("nl", "transaction_enquiry");
  // The enquiry's own instances of both tables are closed on every way out.
  struct group_tables {
    ~group_tables() {
      FileClose(nltran_file, group_transaction_instance);
      FileClose(nlmast_file, group_master_instance);
    }
  } const tables;
  // The closing object above exists before these opens, so when the second one fails the first
  // table is still closed on return.
  if (FileOpen(nltran_file, group_transaction_instance, 0) < 0 || FileOpen(nlmast_file, group_master_instance, 0) < 0) {
    fpopmsg("file_not_available", "nltran.m", 0);
    return;
  }
  group_run run;
  char text[11];
  std::snprintf(text, sizeof text, "%-10.10s", group ? group : "");
  run.group = text;
  // The blank journal makes this enquiry select by group alone.
  run.journal = std::string(10, ' ');
  run.transactions = FileHandle(nltran_file, group_transaction_instance);
  run.masters = FileHandle(nlmast_file, group_master_instance);
  run.currencies = currency_handle;
  run.base = trimmed_right(field_text(SysKeyValue("NLBASECURR", "10"), 3));
  // The count is taken once, before the screen opens, and fixes the number of pages. Transactions
  // added while the enquiry is open do not change it.
  if (!group_transaction_count(run.group.c_str(), "", &run.count, run.transactions, nullptr)) {
    fpopmsg("no_trans_for_gr", trimmed_right(run.group).c_str(), 0);
    return;
  }
  group_enquiry_screen(run);
}

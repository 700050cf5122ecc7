// Inter-company control line generation.
#include "src/nominal/intercompany/control_lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "src/datafile/access/told_after.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/system_log.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/journals/journal_extension.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/upper_calls.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/projects/project_tables.h"
#include "src/salesledger/posting_files/control_account_rows.h"
#include "src/nominal/journals/journal_project_codes.h"

namespace {

// Regenerates the inter-company control lines of a journal inside one transaction. First the lines
// of an earlier run are removed and the counts and totals recomputed; then each live line yields
// up to three control lines, which are merged in a map and appended after the last live line. The
// tidy must come first, because it sets the line number where writing starts and the totals that
// writing adds to. The steps share one file handle, whose current row is the one a rewrite or
// delete acts on.
constexpr int control_instance = 4;
constexpr int control_last_page = 999;
constexpr int control_codes_instance = 2;

// What belongs to one page travels together, so that clearing a line can reach all three records.
// The codes are filled only by the tidy, and only when project rows are kept.
struct control_page {
  nljrn_rec row{};
  nljrn_ext_rec ext{};
  prjx_rec codes{};  // the page's project and expense codes, when kept
};

char* control_bytes(nljrn_rec& page) { return reinterpret_cast<char*>(&page); }
// Copied byte by byte because the offset within the row need not be aligned for a double. Offset
// 72 holds the journal's debit total and 80 its credit total, both on page 0.
double control_double(const nljrn_rec& page, int at) {
  double value;
  std::memcpy(&value, reinterpret_cast<const char*>(&page) + at, sizeof value);
  return value;
}
void control_put_double(nljrn_rec& page, int at, double value) { std::memcpy(control_bytes(page) + at, &value, sizeof value); }
// The count fields have no terminator of their own, so the text is cut to its width before it is
// converted. A blank field reads as 0.
int control_count(const char* text, int width) { return std::atoi(std::string(text, static_cast<std::size_t>(width)).c_str()); }
void control_put_count(nljrn_rec& page, int at, int width, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value % 10000);
  // Only the field's width is copied, without the terminator, so the byte after the field is kept.
  // A 7 in a field of 4 becomes three blanks and "7".
  std::memcpy(control_bytes(page) + at, text, static_cast<std::size_t>(width));
}
// A key is the ten characters of the journal, then for later pages "/" and three digits:
// "0000012345/002" is page 2. Page 0 has no slash.
int control_page_number(const nljrn_rec& page) { return page.key[10] == '/' ? std::atoi(page.key + 11) : 0; }

std::string control_delete_text() { return trimmed_right(fmsg("delete", 0)); }
bool control_live(const nljrn_rec& page, int slot) {
  // A slot is dead when its account is blank or holds the "delete" text that ie_line_clear writes.
  // That text is cut to 16 characters when written, so a longer message would no longer match
  // here.
  const std::string code = trimmed_right(field_text(page.line_account[slot], 17));
  return !code.empty() && code != control_delete_text();
}

// A failure told: in a pop-up, or on the system log when nobody answers.
void control_show(const char* key, const std::vector<const char*>& texts) {
  if (run_attended())
    fpopmsg_list(key, texts);
  else
    syslog_entry(texts.empty() ? "" : texts[0], nullptr);
}

// A failure: logged in a batch run, else told once the journal's
// transaction is over (no pop-up holds its rows while it waits).
void control_tell(int batch, const std::string& text) {
  if (batch)
    printlog(text.c_str(), nullptr);
  else
    tell_after_transaction_list("ie_control_message", {text}, control_show);
}

int control_handle() { return FileHandle(nljrn_file, control_instance); }

// The journal's pages in key order (read without a lock).
bool control_pages_read(const char* journal, std::vector<control_page>* pages) {
  if (FileOpen(nljrn_file, control_instance, 0) < 0) return false;
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", journal);
  char key[121];
  // The journal number followed by blanks is the key of page 0, so reading starts there.
  std::snprintf(key, sizeof key, "%-14.14s", number);
  control_page page;
  int status = nljrn_AReadxD(control_handle(), key, 0, &page.row, &page.ext);
  while (status >= 0 && std::strncmp(page.row.key, number, 10) == 0) {
    pages->push_back(page);
    std::snprintf(key, sizeof key, "%.14s", page.row.key);
    status = nljrn_AReadxN(control_handle(), key, 0, &page.row, &page.ext);
  }
  // The loop may end on another journal's row or on no more rows; any other status is a failure.
  // True also promises at least one page, which lets the callers use pages[0] untested.
  return !pages->empty() && (status >= 0 || dbstatus::no_row(status));
}

// Rewrites a page read before (it is made the handle's current row first).
bool control_page_rewrite(control_page& page) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", page.row.key);
  // What is read here is thrown away. The read, this time with a lock, only positions the handle;
  // the bytes then written are those of the page passed in.
  nljrn_rec current{};
  nljrn_ext_rec current_ext{};
  if (nljrn_AReadxD(control_handle(), key, 1, &current, &current_ext) < 0) return false;
  return nljrn_ARewritex(control_handle(), &page.row, &page.ext) >= 0;
}

// Deletes a page with its extension rows: the deletion takes the handle's
// current row, so the page is made it first.
bool control_page_delete(const control_page& page) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", page.row.key);
  nljrn_rec current{};
  nljrn_ext_rec current_ext{};
  if (nljrn_AReadxD(control_handle(), key, 1, &current, &current_ext) < 0) return false;
  return FileDeletex(nljrn_file, control_instance, control_handle(), page.row.key, 1) != 0;
}

void ie_line_clear(control_page& page, int slot) {
  nljrn_rec& p = page.row;
  // The slot is marked as deleted and not closed up, so the lines after it keep their places. The
  // indicator is blanked below as well, otherwise the line would still count as a generated one.
  std::snprintf(p.line_account[slot], sizeof p.line_account[slot], "%-16.16s", control_delete_text().c_str());
  p.line_base_amount[slot] = p.line_value[slot] = p.line_amount[slot] = p.line_second_value[slot] = p.line_rate[slot] = 0;
  std::memset(p.line_code[slot], 0, sizeof p.line_code[slot]);
  std::memset(p.line_description[slot], 0, sizeof p.line_description[slot]);
  std::memset(p.line_attribute[slot], 0, sizeof p.line_attribute[slot]);
  std::memset(p.line_currency[slot], 0, sizeof p.line_currency[slot]);
  std::memset(p.line_currency_type[slot], 0, sizeof p.line_currency_type[slot]);
  std::memset(p.line_code1[slot], 0, sizeof p.line_code1[slot]);
  std::memset(p.line_code2[slot], 0, sizeof p.line_code2[slot]);
  std::memset(p.line_rate_operator[slot], 0, sizeof p.line_rate_operator[slot]);
  std::memset(p.line_code3[slot], 0, sizeof p.line_code3[slot]);
  std::memset(page.ext.ie_indicator[slot], 0, sizeof page.ext.ie_indicator[slot]);
  std::memset(page.ext.target_project[slot], 0, sizeof page.ext.target_project[slot]);
  std::memset(page.codes.project[slot], 0, sizeof page.codes.project[slot]);
  std::memset(page.codes.expense[slot], 0, sizeof page.codes.expense[slot]);
}

// Journals keep their pages' project and expense codes beside them.
bool control_project_rows() { return UsingDA0582() && SysKeyYes("PR_INSTAL", "10"); }

// The project codes row of a page that goes: deleted with the page, so that
// a page made again under its key starts without the codes of its lines.
bool control_codes_delete(const control_page& page) {
  // The key comes from the codes record, not from the journal row, so journal_ext_ensure must have
  // filled it before this call.
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", page.codes.key);
  prjx_rec row{};
  // Having no such row is a success, since there is nothing left to delete; other read errors
  // fail.
  if (!prjx_read(&row, 1, control_codes_instance, 'D', 1, key)) return dbstatus::no_row(*Geterrcode());
  return prjx_delete(control_codes_instance) > 0;
}

// Empties every line of a page, the line counts and the totals.
void control_page_lines_clear(nljrn_rec& p) {
  // Accounts become empty here, not "delete": these are slots never used, on a page that is about
  // to be made.
  std::memset(p.line_account, 0, sizeof p.line_account);
  std::memset(p.line_base_amount, 0, sizeof p.line_base_amount);
  std::memset(p.line_code, 0, sizeof p.line_code);
  std::memset(p.line_value, 0, sizeof p.line_value);
  std::memset(p.line_description, 0, sizeof p.line_description);
  std::memset(p.line_attribute, 0, sizeof p.line_attribute);
  std::memset(p.line_currency, 0, sizeof p.line_currency);
  std::memset(p.line_currency_type, 0, sizeof p.line_currency_type);
  std::memset(p.line_code1, 0, sizeof p.line_code1);
  std::memset(p.line_code2, 0, sizeof p.line_code2);
  std::memset(p.line_rate_operator, 0, sizeof p.line_rate_operator);
  std::memset(p.line_code3, 0, sizeof p.line_code3);
  std::memset(p.line_amount, 0, sizeof p.line_amount);
  std::memset(p.line_second_value, 0, sizeof p.line_second_value);
  std::memset(p.line_rate, 0, sizeof p.line_rate);
  control_put_double(p, 72, 0);
  control_put_double(p, 80, 0);
  control_put_count(p, 88, 3, 0);
  std::memset(p.header_92, 0, sizeof p.header_92);
}

// One merged control line.
struct control_line {
  // B comes from the record's control account, C from its allowed discount account and D from its
  // unallowed discount account.
  char letter = ' ';
  std::string currency, type, line_type, flag2, op, code, entered_code, narrative, account_currency, flag1;
  // The amounts are stored with the control line's own sign already applied, so writing copies
  // them as they are.
  double base = 0, vat = 0, amount = 0, account_amount = 0, rate = 0;
  // With conversion records (DA0659): the entered line's transaction rates
  // and the reporting rates of the conversion into the control currency.
  double txn_rate[2] = {}, rep_rate[2] = {};
  std::string txn_op[2], rep_op[2];
};

// The inter-company header of the journal (page 0's extension record).
struct control_header {
  std::string account_type, short_name;
};

std::string control_text(const char* field, std::size_t width) { return trimmed_right(field_text(field, width)); }

// A control code with its "?" filled from the line's nominal code.
std::string ie_code_fill_wildcards(const char* account, const std::string& nominal) {
  std::string code = trimmed_right(field_text(account, 16));
  for (std::size_t i = 0; i < code.size() && i < 16; ++i)
    if (code[i] == '?') code[i] = i < nominal.size() ? nominal[i] : ' ';
  return code;
}

// The currency of a control account: its cost centre's or its master's;
// blank means the nominal base currency. false when not on file.
bool ie_account_currency(const std::string& code, nl_coding* context, std::string* currency, int batch) {
  char key[121];
  // With cost centres in use, the leading characters of the code name the centre, and its currency
  // counts instead of the master's. With a length of 3, "100900025" looks up "100".
  if (context->cost_centre_length > 0) {
    std::snprintf(key, sizeof key, "%-16.16s", code.substr(0, static_cast<std::size_t>(context->cost_centre_length)).c_str());
    nlcost_rec centre{};
    // A handle that is not open is treated like a row that is not found: it is told and the line
    // fails.
    if (context->cost_centre_handle < 0 ||
        !row_or_stop(ARead(context->cost_centre_handle, readmode::exact, key, 1, 0, &centre, sizeof centre), "nlcost.m")) {
      control_tell(batch, fmsg("ie_cc_error", key, 0));
      return false;
    }
    *currency = control_text(centre.currency, 3);
  } else {
    nominal_code_key(key, code.c_str());
    nlmast_rec master{};
    if (context->master_handle < 0 ||
        !row_or_stop(ARead(context->master_handle, readmode::exact, key, 1, 0, &master, sizeof master), "nlmast.m")) {
      control_tell(batch, fmsg("ie_nlcode_error", "", code.c_str(), "", 0));
      return false;
    }
    *currency = control_text(master.currency, sizeof master.currency);
  }
  if (currency->empty()) *currency = trimmed_right(SysKeyValue("NLBASECURR", "10"));
  return true;
}

// The state of one build. The map is ordered by its key, which begins with the letter, so all B
// lines are written before the C lines and those before the D lines. The journal is only pointed
// to, so its buffer must outlive the run.
struct control_run {
  const char* journal;
  nl_coding* context;
  std::string year, period;
  int decimals;
  int batch;
  control_header header;
  std::map<std::string, control_line> lines;
};

// The line's amounts in the control account's currency into the copy.
bool ie_control_amount_convert(control_run& run, const nljrn_rec& page, int slot, const std::string& code,
                            control_line* line) {
  std::string currency;
  if (!ie_account_currency(code, run.context, &currency, run.batch)) return false;
  line->account_currency = currency;
  line->account_amount = page.line_second_value[slot];
  line->op = control_text(page.line_rate_operator[slot], 1);
  // Amounts the line already holds are preferred to a new conversion: first the second value, when
  // its currency is the account's, then the transaction amount, then the base amount. Only a
  // currency that matches none of these needs an exchange rate, applied to the base amount.
  if (currency == control_text(page.line_attribute[slot], 3)) return true;
  const std::string line_currency = control_text(page.line_currency[slot], 3);
  const std::string base = trimmed_right(SysKeyValue("NLBASECURR", "10"));
  if (currency == line_currency) {
    line->account_amount = page.line_amount[slot];
    return true;
  }
  if (currency == base) {
    line->account_amount = page.line_base_amount[slot];
    return true;
  }
  const std::string type = control_text(page.line_currency_type[slot], 3);
  if (UsingDA0659()) {
    // The run's conversion record is the caller's again afterwards.
    const current_conversion_kept kept;
    if (currency_convert_dated(currency.c_str(), base.c_str(), type.c_str(), run.year.c_str(), run.period.c_str(),
                               control_text(page.journal_date, 8).c_str(), "", 0, 0) != 0) {
      control_tell(run.batch, std::string(fmsg("ie_currency_error1", run.journal,
                                               control_text(page.line_account[slot], 17).c_str(), 0)) +
                                  " " + fmsg("ie_currency_error2", currency.c_str(), type.c_str(), 0));
      return false;
    }
    // The conversion just found sits in the global record, which gets its earlier content back
    // when this block ends. Amount, rates and operators must therefore be copied into the line
    // before the return.
    line->account_amount = currency_convert(page.line_base_amount[slot], &current_conversion, 0);
    line->rep_rate[0] = current_conversion.exchange_rate1;
    line->rep_rate[1] = current_conversion.exchange_rate2;
    line->rep_op[0] = control_text(current_conversion.operator1, 1);
    line->rep_op[1] = control_text(current_conversion.operator2, 1);
    return true;
  }
  const int status = exchange_rate_read(base.c_str(), run.year.c_str(), currency.c_str(), type.c_str(),
                                        run.period.c_str(), page.journal_date, "");
  if (status == -1 || status == -3) {
    control_tell(run.batch, std::string(fmsg("ie_currency_error1", run.journal, control_text(page.line_account[slot], 17).c_str(), 0)) +
                                " " + fmsg("ie_currency_error2", currency.c_str(), type.c_str(), 0));
    return false;
  }
  const char op = current_rate.currency_operator[0];
  // The operator of the rate read replaces the entered line's. It also becomes part of the merge
  // key, so lines converted in different ways stay apart.
  line->op = std::string(1, op);
  const double rate = current_rate.rate;
  // With a base amount of 100 and a rate of 1.25, operator "/" gives 125 and any other gives 80. A
  // zero rate gives 0 in place of a division by zero.
  line->account_amount = op == '/' ? page.line_base_amount[slot] * rate
                                   : (rate == 0 ? 0 : page.line_base_amount[slot] / rate);
  return true;
}

// The control lines of one entered line merged into the run's list.
bool ie_control_line_add(control_run& run, const nljrn_rec& page, const nljrn_ext_rec& ext, int slot) {
  const std::string nominal = control_text(page.line_account[slot], 17);
  const std::string currency = control_text(page.line_currency[slot], 3);
  cecont_rec record{};
  cecont_xstruct extension{};
  // The upper call answers -1 when it has found a control record; anything else ends the build for
  // this journal.
  if (nominal_upper_calls().control_record_default("I", run.header.account_type.c_str(), run.header.short_name.c_str(),
                                                   currency.c_str(), &record, &extension) != -1) {
    // The record is read by its exact key (the default's too), which finds
    // no row as "missing", never as end of file: the message's end-of-file
    // flag is 0. A table that fails has stopped the run.
    control_tell(run.batch, fmsg("ie_control_rec_err", run.header.account_type.c_str(), run.header.short_name.c_str(),
                                 currency.c_str(), "0", 0));
    return false;
  }
  const std::string codes[3] = {ie_code_fill_wildcards(record.control, nominal),
                                ie_code_fill_wildcards(record.allowed_discount, nominal),
                                ie_code_fill_wildcards(record.unallowed_discount, nominal)};
  const char letters[3] = {'B', 'C', 'D'};
  for (int i = 0; i < 3; ++i) {
    // The discount accounts are optional and passed over when blank. The control account is
    // validated even when blank.
    if (i > 0 && codes[i].empty()) continue;
    char code[20];
    std::snprintf(code, sizeof code, "%s", codes[i].c_str());
    char master[1200] = {};
    const int popup = run.context->popup;
    // Pop-ups are switched off while the code is checked, as the failure is told through
    // control_tell after the transaction. The caller's setting is put back before the result is
    // tested, so the early return keeps it too.
    run.context->popup = 0;
    const int invalid = nl_validate_code(code, master, run.context, nullptr);
    run.context->popup = popup;
    if (invalid != 0) {
      control_tell(run.batch, fmsg("ie_nlcode_error", std::string(1, letters[i]).c_str(), codes[i].c_str(), nominal.c_str(), 0));
      return false;
    }
  }
  // Nothing is merged until the codes have passed. From here a failed conversion does not stop the
  // loop, so the remaining accounts are still tried and their failures told, but the answer is
  // false.
  bool all = true;
  for (int i = 0; i < 3; ++i) {
    if (codes[i].empty()) continue;
    control_line line;
    if (!ie_control_amount_convert(run, page, slot, codes[i], &line)) {
      all = false;
      continue;
    }
    // B and D lines reverse the entered sign and C lines keep it: an entered 100 gives -100, 100
    // and -100.
    const double sign = letters[i] == 'C' ? 1 : -1;
    char key[128];
    // Entered lines merge only when letter, currency, type, both line codes, rate to six decimals,
    // sign of the base amount, operator and account all agree. Entered amounts of 60 and 40 thus
    // become one B line of -100, while a -30 gets a line of its own. A zero base amount counts
    // with the negative ones.
    std::snprintf(key, sizeof key, "%-1.1s%-3.3s%-3.3s%-1.1s%-1.1s%19f%c%-1.1s%-16.16s", std::string(1, letters[i]).c_str(),
                  currency.c_str(), control_text(page.line_currency_type[slot], 3).c_str(),
                  control_text(page.line_code1[slot], 1).c_str(), control_text(page.line_code3[slot], 1).c_str(),
                  page.line_rate[slot], page.line_base_amount[slot] > 0 ? '+' : '-', line.op.c_str(), codes[i].c_str());
    auto found = run.lines.find(key);
    if (found == run.lines.end()) {
      // Details outside the key, such as the narrative, the entered code and the transaction
      // rates, are those of the first entered line; later lines add only their amounts.
      line.letter = letters[i];
      line.currency = currency;
      line.type = control_text(page.line_currency_type[slot], 3);
      line.line_type = control_text(page.line_code1[slot], 1);
      line.flag1 = control_text(page.line_code2[slot], 1);
      line.flag2 = control_text(page.line_code3[slot], 1);
      line.code = codes[i];
      line.entered_code = nominal;
      line.narrative = control_text(page.line_description[slot], 21);
      line.rate = page.line_rate[slot];
      line.base = vemoround(sign * page.line_base_amount[slot], run.decimals, 0);
      line.vat = sign * page.line_value[slot];
      line.amount = sign * page.line_amount[slot];
      // The conversion returns the amount with the entered sign, so the control sign is applied
      // here, and in the merge below for later lines.
      line.account_amount *= sign;
      for (int k = 0; k < 2; ++k) {
        line.txn_rate[k] = k == 0 ? ext.txn_rate1[slot] : ext.txn_rate2[slot];
        line.txn_op[k] = control_text(k == 0 ? ext.txn_op1[slot] : ext.txn_op2[slot], 1);
      }
      run.lines.emplace(key, line);
    } else {
      control_line& merged = found->second;
      // The base amount is rounded after each addition, as the journal's totals are built from it;
      // the other amounts are summed unrounded.
      merged.base = vemoround(merged.base + sign * page.line_base_amount[slot], run.decimals, 0);
      merged.vat += sign * page.line_value[slot];
      merged.amount += sign * page.line_amount[slot];
      merged.account_amount += sign * line.account_amount;
    }
  }
  return all;
}

// The next page of the journal: the current one rewritten, the next read
// (or written new). false beyond page 999 (nothing overwritten) or on a
// storage failure.
bool ie_journal_new_page(control_run& run, control_page& page, int number) {
  // The key has room for three digits, so page 1000 cannot be named.
  if (number > control_last_page) {
    control_tell(run.batch, fmsg("ie_too_many_pages", run.journal, 0));
    return false;
  }
  // Lines are filled in memory only, so the page being left must be stored before page is
  // replaced.
  if (!control_page_rewrite(page)) return false;
  // The new page keeps the journal's header as the page before it has it
  // (dates, description, hold, period, year, codes, trailer), without its
  // lines, their counts and the totals page 0 keeps.
  control_page next;
  // The copy is taken before the read below, which overwrites page even though the new page needs
  // its header.
  next.row = page.row;
  control_page_lines_clear(next.row);
  std::snprintf(next.row.key, sizeof next.row.key, "%-10.10s/%03d", run.journal, number % 1000);
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", next.row.key);
  if (nljrn_AReadxD(control_handle(), key, 1, &page.row, &page.ext) < 0) {
    // Only a page that is not there is created. A page that exists has been read into page, with a
    // lock, and is filled further.
    if (!dbstatus::no_row(*Geterrcode())) return false;
    if (nljrn_AWritex(control_handle(), &next.row, &next.ext) < 0) return false;
    page = next;
  }
  return true;
}

int ie_control_lines_write(control_run& run) {
  std::vector<control_page> pages;
  if (!control_pages_read(run.journal, &pages)) return 0;
  const int per_page = nljrn_line_count(), first_slot = nljrn_first_line();
  // Positions count from 1 through the whole journal, and page 0 keeps the last one used. With 10
  // lines a page, position 23 falls on page 2, in the third slot: 22 / 10 is 2 and 22 % 10 is 2.
  int position = control_count(pages[0].row.header_92, 4) + 1;
  const int start_page = (position - 1) / per_page;
  control_page current = pages[0];
  for (const control_page& p : pages)
    if (control_page_number(p.row) == start_page) current = p;
  // When the last used page is exactly full, the start page may not exist yet. current is then
  // still page 0, whose header the new page takes over.
  if (control_page_number(current.row) != start_page && !ie_journal_new_page(run, current, start_page)) return 0;
  double debit = 0, credit = 0;
  for (const auto& [key, line] : run.lines) {
    const int number = (position - 1) / per_page;
    const int slot = (position - 1) % per_page + first_slot;
    if (number != control_page_number(current.row) && !ie_journal_new_page(run, current, number)) return 0;
    nljrn_rec& p = current.row;
    std::snprintf(p.line_account[slot], sizeof p.line_account[slot], "%-16.16s", line.code.c_str());
    std::memset(p.line_code[slot], 0, sizeof p.line_code[slot]);
    std::snprintf(p.line_description[slot], sizeof p.line_description[slot], "%-20.20s", line.narrative.c_str());
    std::snprintf(p.line_attribute[slot], sizeof p.line_attribute[slot], "%-3.3s", line.account_currency.c_str());
    std::snprintf(p.line_currency[slot], sizeof p.line_currency[slot], "%-3.3s", line.currency.c_str());
    std::snprintf(p.line_currency_type[slot], sizeof p.line_currency_type[slot], "%-2.2s", line.type.c_str());
    std::snprintf(p.line_code2[slot], sizeof p.line_code2[slot], "%-1.1s", line.flag1.c_str());
    std::snprintf(p.line_rate_operator[slot], sizeof p.line_rate_operator[slot], "%-1.1s", line.op.c_str());
    std::snprintf(p.line_code3[slot], sizeof p.line_code3[slot], "%-1.1s", line.flag2.c_str());
    p.line_base_amount[slot] = line.base;
    p.line_value[slot] = line.vat;
    p.line_amount[slot] = line.amount;
    p.line_second_value[slot] = line.account_amount;
    p.line_rate[slot] = line.rate;
    // Types B and R both become B on the control line; everything else becomes T.
    p.line_code1[slot][0] = line.line_type == "B" || line.line_type == "R" ? 'B' : 'T';
    // This mark is what tells a generated line from an entered one. The next tidy removes the
    // lines that carry it, so without it a second run would treat them as entered lines and add
    // control lines for them.
    current.ext.ie_indicator[slot][0] = line.letter;
    if (UsingDA0659()) {
      nljrn_ext_rec& x = current.ext;
      x.txn_rate1[slot] = line.txn_rate[0];
      x.txn_rate2[slot] = line.txn_rate[1];
      std::snprintf(x.txn_op1[slot], sizeof x.txn_op1[slot], "%-1.1s", line.txn_op[0].c_str());
      std::snprintf(x.txn_op2[slot], sizeof x.txn_op2[slot], "%-1.1s", line.txn_op[1].c_str());
      x.rep_rate1[slot] = line.rep_rate[0];
      x.rep_rate2[slot] = line.rep_rate[1];
      std::snprintf(x.rep_op1[slot], sizeof x.rep_op1[slot], "%-1.1s", line.rep_op[0].c_str());
      std::snprintf(x.rep_op2[slot], sizeof x.rep_op2[slot], "%-1.1s", line.rep_op[1].c_str());
    }
    // Slots are filled upwards, so the slot just written is the page's last: the fifth slot makes
    // the count 5.
    control_put_count(p, 88, 3, slot - first_slot + 1);
    if (line.base > 0)
      debit += line.base;
    else
      credit -= line.base;
    ++position;
  }
  const int last = position - 1;
  if (control_page_number(current.row) != 0) control_put_count(current.row, 92, 4, last);
  if (!control_page_rewrite(current)) return 0;
  // Page 0 is read again because it may have been rewritten since the first reading, as the page
  // being filled. Totals put on the old copy would wipe out its new lines.
  std::vector<control_page> again;
  if (!control_pages_read(run.journal, &again)) return 0;
  control_page& first = again[0];
  // The totals already there are those of the entered lines, left by the tidy; the control lines'
  // sums are added to them.
  control_put_double(first.row, 72, vemoround(control_double(first.row, 72) + debit, run.decimals, 0));
  control_put_double(first.row, 80, vemoround(control_double(first.row, 80) + credit, run.decimals, 0));
  control_put_count(first.row, 92, 4, last);
  return control_page_rewrite(first) ? 1 : 0;
}

}  // namespace

bool ie_journal_tidy(const char* journal, int decimals) {
  std::vector<control_page> pages;
  if (!control_pages_read(journal, &pages)) return false;
  const int per_page = nljrn_line_count(), first_slot = nljrn_first_line();
  double debit = 0, credit = 0;
  int journal_lines = -1, last_live_page = 0;
  const bool project_rows = control_project_rows();
  // Pages and slots are walked backwards, so the first live line met is the last of its page, and
  // the first page with one is the last in use. One pass then finds the counts as well as the
  // totals.
  for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
    if (project_rows)
      nominal_upper_calls().journal_ext_ensure(page->row.key, control_page_number(page->row), &page->codes);
    int count = 0;
    for (int slot = nljrn_line_limit() - 1; slot >= first_slot; --slot) {
      if (page->ext.ie_indicator[slot][0] != '\0' && page->ext.ie_indicator[slot][0] != ' ') {
        ie_line_clear(*page, slot);
        continue;
      }
      if (!control_live(page->row, slot)) continue;
      const double amount = page->row.line_base_amount[slot];
      if (amount > 0)
        debit += amount;
      else
        credit -= amount;
      // The count is the place of the last live line, not the number of live ones: live lines in
      // the first and fifth slots give 5. Dead slots in between stay part of the page.
      if (count == 0) count = slot - first_slot + 1;
    }
    control_put_count(page->row, 88, 3, count);
    if (journal_lines < 0 && count > 0) {
      // With 10 lines a page, a last live line in the third slot of page 2 gives 23. The value
      // stays -1 until a live line is found, and becomes 0 when there is none.
      journal_lines = control_page_number(page->row) * per_page + count;
      last_live_page = control_page_number(page->row);
    }
  }
  if (journal_lines < 0) journal_lines = 0;
  control_put_count(pages[0].row, 92, 4, journal_lines);
  control_put_double(pages[0].row, 72, vemoround(debit, decimals, 0));
  control_put_double(pages[0].row, 80, vemoround(credit, decimals, 0));
  for (control_page& page : pages) {
    // Page 0 is kept even without lines because it carries the journal's header and totals. An
    // empty page before the last live one is kept as well, so the page numbers have no gap; the
    // pages after it go.
    if (control_page_number(page.row) == 0 || control_page_number(page.row) <= last_live_page) {
      if (!control_page_rewrite(page)) return false;
      if (project_rows && !nominal_upper_calls().journal_ext_save(&page.codes)) return false;
    } else if (!control_page_delete(page)) {
      return false;
    } else if (project_rows && !control_codes_delete(page)) {
      return false;
    }
  }
  return true;
}

// Returns 1 when the control lines are written or none are needed, 0 on a failure. The pages are
// read afresh, so the work of the tidy is seen.
int ie_control_lines_build(const char* journal, nl_coding* context, const char* year, const char* period,
                           int decimals, int batch) {
  std::vector<control_page> pages;
  if (!control_pages_read(journal, &pages)) return 0;
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", journal);
  control_run run{number, context, year ? year : "", period ? period : "", decimals, batch, {}, {}};
  run.header.account_type = control_text(pages[0].ext.account_type, 3);
  run.header.short_name = control_text(pages[0].ext.short_name, 3);
  for (const control_page& page : pages)
    for (int slot = nljrn_first_line(); slot < nljrn_line_limit(); ++slot)
      if (control_live(page.row, slot) && !ie_control_line_add(run, page.row, page.ext, slot)) return 0;
  return run.lines.empty() ? 1 : ie_control_lines_write(run);
}

int ie_control_lines_run(const char* journal, nl_coding* context, const char* year, const char* period, int batch) {
  const ScopedApp system("nl", "system");
  const std::string local = trimmed_right(SysKeyValue("LOCALDEC", "10"));
  // Without a setting, amounts are rounded to two decimals.
  const int decimals = local.empty() ? 2 : std::atoi(local.c_str());
  // The question is put only to an attended, non-batch run that the setting does not force. The
  // accept key leaves with 1 and the journal untouched; any other answer goes on.
  if (!batch && !SysKeyYes("NLFORCEIEC", "10") && run_attended()) {
    allowkey(fkey::f4, fkey::accept, 0);
    if (poplist(fmsg("ie_f4_cont", 0), fmsg("ie_f9_cont", 0), nullptr) == fkey::accept) return 1;
  }
  const bool progress = !batch && run_attended();
  if (progress) popup(fmsg("ie_control_gen", 0), nullptr);
  // Opened after the question, so no rows are held while the user decides. It covers both the tidy
  // and the build, as a journal that was only tidied would have lost its control lines.
  TransactionScope together;
  const int built = ie_journal_tidy(journal, decimals) ? ie_control_lines_build(journal, context, year, period, decimals, batch) : 0;
  // Closed before the result is looked at, so the progress window goes away on failure too.
  if (progress) popdown();
  if (!built) return 0;  // the scope rolls the tidy back too
  return together.commit() ? 1 : 0;
}

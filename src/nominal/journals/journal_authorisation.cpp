// Journal authorisation.
#include "src/nominal/journals/journal_authorisation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/system_log.h"
#include "src/common/browses/project_browse.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/code_segments.h"
#include "src/nominal/intercompany/control_lines.h"
#include "src/nominal/intercompany/journal_details_rules.h"
#include "src/nominal/journals/journal_texts.h"
#include "src/nominal/journals/journal_extension.h"
#include "src/nominal/journals/journal_project_codes.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/intercompany/target_company.h"
#include "src/nominal/journals/user_activity.h"
#include "src/nominal/upper_calls.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/projects/project_tables.h"

namespace {

// Decides whether a user may release a held journal and, if so, clears the hold and records who
// authorised it and when. nl_authorise_journal locks the first page, tests user, lines, disputes,
// inter-company control lines and totals in that order, and rewrites the page last. The line
// checks walk the pages through authorise_each_page, on a file instance apart from the locked one.
// They share an nl_coding context, which nl_authorise_with_log opens before the call and closes
// after it. Refusals travel as result codes, which nl_authorise_reason_text turns into words.
constexpr int authorise_update_instance = 2;
constexpr int authorise_read_instance = 1;

std::string authorise_journal_key(const char* journal) {
  char key[16];
  // The journal number fills the first 10 characters and the page part the last 4. A plain number
  // thus gets four blanks, the key of the first page; null gives 14 blanks.
  std::snprintf(key, sizeof key, "%-14.14s", journal ? journal : "");
  return key;
}

// Record fields are blank-padded and of fixed width, so they are cut and trimmed here before they
// are compared or shown.
std::string authorise_code(const char* text, std::size_t width) { return trimmed_right(field_text(text, width)); }

// A message to the operator, or to the system log when nobody answers.
void authorise_tell(const std::string& text) {
  if (run_attended()) {
    allowkey(fkey::confirm, 0);
    poplist(text.c_str(), nullptr);
  } else {
    syslog_entry(text.c_str(), nullptr);
  }
}

// The first page with its extension record under its lock, waiting while
// another user holds it ("locked" at a terminal). The read's status.
int authorise_take(int handle, const char* journal, nljrn_rec* page, nljrn_ext_rec* ext) {
  LockWait wait("journal " + authorise_code(journal, 10));
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", authorise_journal_key(journal).c_str());
    // Flag 1 asks for the lock, where the page walk passes 0. The key is built anew for each try,
    // since the read is handed a writable buffer.
    const int status = nljrn_AReadxD(handle, key, 1, page, ext);
    if (status != dbstatus::locked) return status;
    // At a terminal the loop goes on after each message until the row comes free; an unattended
    // run stops when wait.again() gives up, and the caller gets the locked status.
    if (run_attended())
      fpopmsg("locked", authorise_code(journal, 10).c_str(), 0);
    else if (!wait.again())
      return status;
  }
}

// The pages of the journal in key order, read without a lock.
template <class Visit>
int authorise_each_page(const char* journal, Visit visit) {
  if (FileOpen(nljrn_file, authorise_read_instance, 0) < 0) return authorise_result::unreadable;
  const int handle = FileHandle(nljrn_file, authorise_read_instance);
  char key[121];
  std::snprintf(key, sizeof key, "%s", authorise_journal_key(journal).c_str());
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  int status = nljrn_AReadxD(handle, key, 0, &page, &ext);
  // A journal without a first page is told to the operator here, so callers that get unreadable
  // need not tell it again.
  if (status < 0) {
    if (!dbstatus::no_row(status)) row_or_stop(status, "nljrn.m");
    authorise_tell(fmsg("not_found", authorise_code(journal, 10).c_str(), 0));
    return authorise_result::unreadable;
  }
  // Ten characters are compared, the journal number without the page part, so the walk ends at the
  // first page of the next journal.
  while (status >= 0 && std::strncmp(page.key, authorise_journal_key(journal).c_str(), 10) == 0) {
    const int result = visit(page, ext);
    if (result != 0) return result;
    // The next read starts from the key of the page just visited, all 14 characters, so it moves
    // on page by page.
    std::snprintf(key, sizeof key, "%.14s", page.key);
    status = nljrn_AReadxN(handle, key, 0, &page, &ext);
  }
  if (status < 0 && !dbstatus::no_row(status)) row_or_stop(status, "nljrn.m");
  return 0;
}

bool authorise_line_skipped(const nljrn_rec& page, int slot) {
  const std::string code = authorise_code(page.line_account[slot], 17);
  // A line is passed over when its posting code is blank or is the "delete" text of the messages
  // in use, which is how a removed line is marked.
  return code.empty() || code == trimmed_right(fmsg("delete", 0));
}

// The first page has a blank in position 10 and counts as 0; a key ending in "/012" gives 12.
int authorise_page_number(const nljrn_rec& page) { return page.key[10] == '/' ? std::atoi(page.key + 11) : 0; }

// The project and expense codes of a line, and with the mapping the
// project-to-ledger mapping of its posting code: 0 or the result code.
int authorise_project_checks(const nljrn_rec& page, int slot, const prjx_rec& codes, bool with_mapping) {
  const std::string project = authorise_code(codes.project[slot], 20);
  const std::string expense = authorise_code(codes.expense[slot], 20);
  if (!project.empty()) {
    prpj_rec row{};
    const int shown = nominal_upper_calls().show_project_desc(&row, project.c_str(), 0, 0);
    // A return of 0 means an invalid code and a negative one a code that the user cannot reach,
    // giving 7 and 8 here and 9 and 10 for expenses. The numbers are positions in the key table of
    // nl_authorise_reason_text.
    if (shown == 0) return 7;
    if (shown < 0) return 8;
  }
  if (!expense.empty()) {
    prer_rec row{};
    const int shown = nominal_upper_calls().show_expense_desc(&row, expense.c_str(), 0, 0);
    if (shown == 0) return 9;
    if (shown < 0) return 10;
  }
  if (with_mapping && (!project.empty() || !expense.empty())) {
    char nominal[20];
    std::snprintf(nominal, sizeof nominal, "%.16s", page.line_account[slot]);
    char period[8];
    // Year and period make four characters: year "24" and period "03" give "2403". The period is
    // read from byte 54 of the page record, so this depends on the record's layout.
    std::snprintf(period, sizeof period, "%-2.2s%-2.2s", SysKeyValue("NLYEAR", "10"),
                  reinterpret_cast<const char*>(&page) + 54);
    if (project_posting_check(project.c_str(), expense.c_str(), nominal, 0, 0, period, page.journal_date) < 1)
      return 13;
  }
  return 0;
}

// The line's posting code validated through the coding context, without a
// pop-up: 0 or the result code.
int authorise_code_check(const nljrn_rec& page, int slot, nl_coding* context) {
  char code[20];
  std::snprintf(code, sizeof code, "%.16s", page.line_account[slot]);
  char master[1200] = {};
  const int popup = context->popup;
  // The caller's pop-up setting is put back after the validation, because the same context serves
  // the later lines and the caller.
  context->popup = 0;
  const int invalid = nl_validate_code(code, master, context, nullptr);
  context->popup = popup;
  return invalid != 0 ? int{authorise_result::invalid_code} : 0;
}

// The cost centre of the line's posting code, and the rate of its currency
// from the nominal base currency (every currency given, the base currency
// too): 0 or the result code. A cost-centre table that is there but cannot
// be opened or read ends the run naming it: its cost centres are not absent.
int authorise_centre_and_currency(const nljrn_rec& page, int slot) {
  // Without a cost-centre structure there are no cost centres to look up, and the check goes
  // straight to the currency.
  if (!trimmed_right(SysKeyValue("NLCCSTR", "00")).empty()) {
    const int length = cost_centre_part_length();
    char key[121];
    // The cost centre is the leading part of the posting code, padded to the 16 characters of the
    // table's key.
    std::snprintf(key, sizeof key, "%-16.16s", std::string(page.line_account[slot], static_cast<std::size_t>(length)).c_str());
    nlcost_rec centre{};
    const int opened = FileOpen(nlcost_file, 1, 0);
    // A failed open takes the place of the read status, so one test covers both: a missing row
    // gives 11, a real failure goes to row_or_stop.
    const int status =
        opened < 0 ? opened : ARead(FileHandle(nlcost_file, 1), readmode::exact, key, 1, 0, &centre, sizeof centre);
    if (!row_or_stop(status, "nlcost.m")) return 11;
  }
  const std::string currency = authorise_code(page.line_currency[slot], 3);
  // A line without a currency needs no rate and passes.
  if (currency.empty()) return 0;
  const std::string base = trimmed_right(SysKeyValue("NLBASECURR", "10"));
  const std::string type = authorise_code(page.line_currency_type[slot], 3);
  const std::string year = trimmed_right(SysKeyValue("NLYEAR", "10"));
  const std::string period = trimmed_right(SysKeyValue("NLPERIOD", "10"));
  // The setting chooses between two ways of finding the rate; in both a missing one gives 12.
  if (UsingDA0659())
    return currency_convert_dated(base.c_str(), currency.c_str(), type.c_str(), year.c_str(), period.c_str(),
                                  page.journal_date, "", 0, 0) != 0
               ? 12
               : 0;
  const int rate = exchange_rate_read(base.c_str(), year.c_str(), currency.c_str(), type.c_str(), period.c_str(),
                                      page.journal_date, "");
  return rate == -1 || rate == -3 ? 12 : 0;
}

// The checks of a line against the ledger set-up (steps without the error
// flag): 0 or the result code. The journal's line checks validate the
// posting code before its cost centre and currency; the single-line check
// adds the project mapping and validates the code last.
int authorise_line_checks(const nljrn_rec& page, int slot, nl_coding* context, const prjx_rec* codes,
                          bool single_line) {
  // The lookup state is reset for each line, so nothing found for the line before is carried into
  // this one.
  nominal_upper_calls().journal_line_checks_reset(&context->posting_lookup, -1);
  // A null codes pointer means that projects are not to be checked. The first failing check gives
  // the result, so the order decides which reason is shown when a line has several.
  if (codes)
    if (const int projects = authorise_project_checks(page, slot, *codes, single_line); projects != 0) return projects;
  if (!single_line)
    if (const int invalid = authorise_code_check(page, slot, context); invalid != 0) return invalid;
  if (const int ledger = authorise_centre_and_currency(page, slot); ledger != 0) return ledger;
  return single_line ? authorise_code_check(page, slot, context) : 0;
}

// The page's project codes when projects are installed.
bool authorise_project_codes(const nljrn_rec& page, prjx_rec* codes) {
  if (!SysKeyYes("PR_INSTAL", "10")) return false;
  *codes = prjx_rec{};
  char journal[11];
  std::snprintf(journal, sizeof journal, "%.10s", page.key);
  nominal_upper_calls().journal_ext_key(journal, authorise_page_number(page), codes);
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", codes->key);
  // A page without a project row is normal: the codes are emptied, the function still returns
  // true, and the project checks then find nothing to test.
  if (!file_row_or_stop(prjx_read(codes, 0, 2, 'D', 1, key), "prjx.m")) *codes = prjx_rec{};
  return true;
}

void authorise_refused(const char* journal, int code) {
  // The message is copied into a string before the reason is fetched, as both texts come from
  // fmsg.
  authorise_tell(std::string(fmsg("cannot_auth", authorise_code(journal, 10).c_str(), 0)) + " " +
                 nl_authorise_reason_text(code));
}

}  // namespace

// Gives -1 when an authoriser is named and nobody has authorised yet, else 0. A journal that
// cannot be read also gives 0, since the walk's own result is dropped.
int nl_journal_awaiting_authorisation(const char* journal) {
  int awaiting = 0;
  authorise_each_page(journal, [&](const nljrn_rec&, const nljrn_ext_rec& ext) {
    awaiting = !blank(ext.authoriser, 8) && blank(ext.authorised_by, 8) ? -1 : 0;
    return 1;  // the first page tells
  });
  return awaiting;
}

// Gives -1 when the user may authorise, else 0. His own row comes first: it must exist, be
// unexpired and have a limit that covers the value. Then he must be the required authoriser or
// stand above him in the chain of managers.
int nl_may_authorise(const char* user, const char* required, double value) {
  const std::string who = authorise_code(user, 8);
  nluact_rec row{};
  if (!nl_user_activity_read(who.c_str(), &row)) return 0;
  // A blank expiry date does not expire, and the expiry day itself still counts as valid.
  if (!blank(row.expiry_date, sizeof row.expiry_date) && datchk(row.expiry_date) < datchk(Getsysdate())) return 0;
  // A limit of -1 means no limit. With a limit of 500 a value of 500 passes and 500.01 is refused.
  if (row.authorise_limit != -1 && value > row.authorise_limit) return 0;
  std::string current = authorise_code(required, 8);
  if (current == who) return -1;
  nluact_rec chain{};
  if (!nl_user_activity_read(current.c_str(), &chain)) return -1;
  // The users already met are kept so that a circle of managers ends. If A's manager is B and B's
  // manager is A, the second step finds A in the set and returns 0.
  std::set<std::string> met{current};
  for (;;) {
    const std::string manager = authorise_code(chain.manager, 8);
    if (manager == who) return -1;
    if (manager == current || met.count(manager) || !nl_user_activity_read(manager.c_str(), &chain)) return 0;
    met.insert(manager);
    current = manager;
  }
}

// Mode 'A' makes the full ledger checks; in other modes only the stored error flags are read. The
// first bad line ends the walk with its code, and 0 means that no page held one.
int nl_check_journal_lines(const char* journal, nl_coding* context, char mode) {
  return authorise_each_page(journal, [&](const nljrn_rec& page, const nljrn_ext_rec& ext) {
    const int lines = std::atoi(std::string(page.header_71 + 17, 4).c_str());
    prjx_rec codes{};
    const bool projects = mode == 'A' && authorise_project_codes(page, &codes);
    // The page's own line count bounds the loop, and nljrn_line_limit() caps it, so a count too
    // large for the page cannot lead past the slot arrays.
    for (int slot = nljrn_first_line(); slot < nljrn_first_line() + lines && slot < nljrn_line_limit(); ++slot) {
      // The flag is tested before the skip test, so it counts for blank and deleted lines as well.
      if (ext.error_flag[slot][0] == 'E') return int{authorise_result::lines_in_error};
      if (mode != 'A' || authorise_line_skipped(page, slot)) continue;
      const int result = authorise_line_checks(page, slot, context, projects ? &codes : nullptr, false);
      if (result != 0) return result;
    }
    return 0;
  });
}

// The line is a slot of the first page. A slot out of range or a skipped line gives 0, the same as
// a line that passed.
int nl_check_journal_line(const char* journal, nl_coding* context, int line) {
  bool read = false;
  int result = 0;
  authorise_each_page(journal, [&](const nljrn_rec& page, const nljrn_ext_rec&) {
    read = true;
    if (line >= 0 && line < nljrn_line_limit() && !authorise_line_skipped(page, line)) {
      prjx_rec codes{};
      const bool projects = authorise_project_codes(page, &codes);
      result = authorise_line_checks(page, line, context, projects ? &codes : nullptr, true);
    }
    return 1;  // the first page alone
  });
  // The visitor ends the walk with 1, which is no result code, so the outcome is carried in
  // result, and read tells whether there was a page at all.
  return read ? result : int{authorise_result::unreadable};
}

const char* nl_authorise_reason_text(int code) {
  // The text is static so that the returned pointer outlives the call; the next call with a code
  // other than 0 overwrites it.
  static std::string text;
  // The position in the table is the result code: 7 gives "invalid_pr_code". A new code between 1
  // and 13 cannot be put in without moving the others.
  static const char* const keys[] = {"",          "not_found",       "not_awaiting",     "not_auth",
                                     "not_balanced", "lines_in_error", "invalid_gl_code", "invalid_pr_code",
                                     "inaccess_pr_code", "invalid_er_code", "inaccess_er_code", "invalid_cost",
                                     "invalid_curr", "inv_pr_map"};
  const ScopedApp authorise("nl", "journal_authorise");
  if (code == 0) return "";
  if (code >= 1 && code <= 13)
    text = fmsg(keys[code], 0);
  else if (code == 21)
    text = fmsg("dispute_forbid", 0);
  else if (code == 22)
    text = fmsg("ie_create_failed", 0);
  else if (code == 24)
    text = fmsg("no_value", 0);
  else if (code == 98)
    text = fmsg("cleared", 0);
  else
    text = fmsg("unknown_error", std::to_string(code).c_str(), 0);
  return text.c_str();
}

int nl_authorise_journal(const char* user, const char* journal, nl_coding* context) {
  const ScopedApp authorise("nl", "journal_authorise");
  if (FileOpen(nljrn_file, authorise_update_instance, 0) < 0) {
    authorise_tell(fmsg("not_found", authorise_code(journal, 10).c_str(), 0));
    return authorise_result::not_found;
  }
  const int handle = FileHandle(nljrn_file, authorise_update_instance);
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  const int status = authorise_take(handle, journal, &page, &ext);
  if (status < 0) {
    if (!dbstatus::no_row(status)) row_or_stop(status, "nljrn.m");
    authorise_tell(fmsg("not_found", authorise_code(journal, 10).c_str(), 0));
    return authorise_result::not_found;
  }
  // From here on each return releases the lock through this destructor, refusals included. It is
  // declared after the failed-read exits, which hold no lock.
  struct unlock_at_end {
    int handle;
    ~unlock_at_end() { dbi_unlock(handle, 0); }
  } unlock{handle};
  // A journal that is not on hold or has no authoriser leaves without a message;
  // nl_authorise_with_log counts this as success.
  if (blank(ext.authoriser, 8) || page.hold_indicator[0] != 'H') return authorise_result::not_awaiting;
  const auto refuse = [&](int code) {
    authorise_refused(journal, code);
    return code;
  };
  double credit = 0, debit = 0;
  // The totals are copied out bytewise from offsets 72 and 80 of the page record, which avoids
  // reading a double at an address that may not be aligned.
  std::memcpy(&debit, reinterpret_cast<const char*>(&page) + 72, sizeof debit);
  std::memcpy(&credit, reinterpret_cast<const char*>(&page) + 80, sizeof credit);
  if (!nl_may_authorise(user, ext.authoriser, credit)) return refuse(authorise_result::not_allowed);
  const int lines = nl_check_journal_lines(journal, context, 'A');
  // An unreadable journal was already told by the page walk, so it does not go through refuse.
  if (lines == authorise_result::unreadable) return lines;
  if (lines != 0) return refuse(lines);
  const std::string disputes = trimmed_right(SysKeyValue("NLDISPACT", "10"));
  // PREVENT refuses a disputed journal outright. WARN lets an operator decide, and without one it
  // refuses too, as nobody can answer.
  if ((disputes == "PREVENT" || disputes == "WARN") && nl_journal_disputed(journal) == -1) {
    if (disputes == "PREVENT") return refuse(authorise_result::disputed);
    if (!run_attended()) return refuse(authorise_result::disputed);
    allowkey(fkey::abandon, fkey::accept, 0);
    WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
    if (poplist(fmsg("dispute_warn", authorise_code(journal, 10).c_str(), 0), nullptr) == fkey::abandon)
      return authorise_result::disputed;
  }
  if (SysKeyYes("IE_INSTAL", "10") && !blank(ext.orig_target_co, 3)) {
    char period[3];
    std::snprintf(period, sizeof period, "%.2s", reinterpret_cast<const char*>(&page) + 54);
    const std::string year = ie_year_of_indicator(page.journal_code[0], SysKeyValue("NLYEAR", "10"), nullptr);
    // The control lines are made only after the checks above have passed, so a journal refused
    // there is not changed.
    if (!ie_control_lines_run(journal, context, year.c_str(), period, 0))
      return refuse(authorise_result::intercompany_failed);
    // The control lines changed the totals: the journal as it stands now.
    if (authorise_take(handle, journal, &page, &ext) < 0) {
      row_or_stop(*Geterrcode(), "nljrn.m");
      return authorise_result::unreadable;
    }
    std::memcpy(&debit, reinterpret_cast<const char*>(&page) + 72, sizeof debit);
    std::memcpy(&credit, reinterpret_cast<const char*>(&page) + 80, sizeof credit);
  }
  // The balance is tested after the control lines, which may change the totals. A journal with 0
  // on both sides passes this test and is caught by the next.
  if (debit != credit) return refuse(authorise_result::not_balanced);
  if (credit == 0) return refuse(authorise_result::no_value);
  // Clearing the hold and naming the authoriser go into one rewrite, so page and extension are
  // handed over together. A second attempt then finds no 'H' and ends as not awaiting.
  page.hold_indicator[0] = ' ';
  const std::string who = authorise_code(user, 8);
  std::snprintf(ext.authorised_by, sizeof ext.authorised_by, "%-8.8s", who.c_str());
  std::snprintf(ext.authorised_name, sizeof ext.authorised_name, "%-30.30s", nl_user_name(who.c_str()).c_str());
  std::snprintf(ext.auth_date, sizeof ext.auth_date, "%-8.8s", Getsysdate());
  if (nljrn_ARewritex(handle, &page, &ext) < 0) {
    row_or_stop(*Geterrcode(), "nljrn.m");
    return authorise_result::unreadable;
  }
  return authorise_result::authorised;
}

int nl_authorise_with_log(const char* user, const char* journal) {
  const ScopedApp authorise("nl", "journal_authorise");
  nl_coding context{};
  {
    // The directory table is needed only while the codes are opened; the block ends its handle
    // before the journal is worked on.
    const TableHandle sysdir(nl_target_sysdir_open(0));
    nl_open_codes(sysdir.handle(), &context, 1);
  }
  FILE* log = sysopen();
  // The log is optional: when it cannot be opened, the journal is authorised all the same and
  // nothing is printed.
  if (log) {
    useprint("auth_log", log);
    printfld("header", "title", fmsg("auth_log_title", 0), "user", user, "date_time",
             (std::string(Getsysdate()) + " " + Getsystime()).c_str(), 0);
  }
  const int result = nl_authorise_journal(user, journal, &context);
  if (log) {
    // The log is selected again, since authorising ran in between and may have chosen another
    // output.
    useprint("auth_log", log);
    printfld("detail", "journal", journal, "action", fmsg(result == 0 ? "authorised" : "not_auth", 0), "reason",
             nl_authorise_reason_text(result), 0);
    endprint("auth_log");
    sysclose(log);
  }
  nl_close_codes(&context);
  // The caller learns only whether the journal is free to go on: -1 when it was authorised now or
  // was not waiting, 0 for each refusal or failure.
  return result == 0 || result == authorise_result::not_awaiting ? -1 : 0;
}

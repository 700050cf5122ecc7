// The posting phase of the nominal posting routine: each work row becomes a
// transaction of nltran.m and is added to the balances of the master rows
// of every level of its code and the account rows of every level of its
// account part. All of it stands or falls in one storage transaction.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/posting/nl_transactions.h"
#include "src/nominal/posting/posting_numbers.h"
#include "src/nominal/posting/posting_run.h"
#include "src/nominal/posting/posting_support.h"
#include "src/nominal/vote/vote_settings.h"
#include "src/datafile/companies/company_access.h"
#include "platform/core/run/sysrec.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"

namespace {

constexpr int posting_phase_period_step = 8;
constexpr int posting_phase_update_instance = 2;

double get_double(const char* row, int at) {
  double value;
  std::memcpy(&value, row + at, sizeof value);
  return value;
}
void add_double(char* row, int at, double change) {
  const double value = get_double(row, at) + change;
  std::memcpy(row + at, &value, sizeof value);
}

// The code cut after each of its hyphen-separated segments: "4000-200-30"
// gives "4000", "4000-200" and "4000-200-30" (at most five).
std::vector<std::string> code_levels(const std::string& code) {
  std::string text = code;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::vector<std::string> levels;
  for (std::size_t at = text.find('-'); at != std::string::npos && levels.size() < 4; at = text.find('-', at + 1))
    levels.push_back(text.substr(0, at));
  if (!text.empty()) levels.push_back(text);
  return levels;
}

// What one work row adds to the balances.
struct posting_change {
  double base, account;
  int period;               // 1 to 18
  bool next_year_master;    // the master rows take it into next year's periods
  bool before_current;      // the period lies before "NLPERIOD"
  char indicator;           // the header's year indicator
  bool vote = false;        // the vote ledger's rules: "P" and "L" have balances
};

// Where the balances of a master or an account row lie for the vote
// ledger's prior-period ("P") and last-year ("L") postings.
constexpr int master_type_at = 120, account_type_at = 138;
constexpr int master_last_year = 408, master_last_year_rep = 1016;
constexpr int account_last_year = 508, account_last_year_rep = 972;

// Reads the row with lock. The posting's transaction is open: another
// user's row is tried again within the lock bound, asking nobody (no
// operator's wait holds the rows posted so far). The read's status.
int read_locked(int handle, const std::string& code, void* row, int size) {
  char key[121];
  nominal_code_key(key, code.c_str());
  LockWait wait("nominal row " + code);
  for (;;) {
    const int status = ARead(handle, readmode::exact, key, 1, lockflag::lock, row, size);
    if (status != dbstatus::locked || !wait.again()) return status;
    nominal_code_key(key, code.c_str());
  }
}

void master_additions(char* row, const posting_change& c) {
  const int p = c.period;
  switch (c.indicator) {
    case ' ':
    case 'N':
      if (c.next_year_master) {
        add_double(row, 560 + posting_phase_period_step * p, c.base);
        add_double(row, 872 + posting_phase_period_step * p, c.account);
        break;
      }
      add_double(row, 256, c.base);
      add_double(row, 720, c.account);
      add_double(row, 264 + posting_phase_period_step * p, c.base);
      add_double(row, 728 + posting_phase_period_step * p, c.account);
      if (c.before_current) {
        add_double(row, 232, c.base);
        add_double(row, 240, c.account);
      }
      break;
    case 'O':
      for (int at : {248, 256, 232}) add_double(row, at, c.base);
      for (int at : {712, 720, 240}) add_double(row, at, c.account);
      break;
    case 'A':
      add_double(row, 560, c.base);
      add_double(row, 1168, c.account);
      break;
    case 'P':
      if (!c.vote) break;
      for (int at : {232, 256, 264 + posting_phase_period_step * p}) add_double(row, at, c.base);
      for (int at : {240, 720, 728 + posting_phase_period_step * p}) add_double(row, at, c.account);
      break;
    case 'L':
      if (!c.vote) break;
      // A balance-sheet code carries last year's movement into this year.
      if (row[master_type_at] == 'B') {
        for (int at : {232, 256, 248}) add_double(row, at, c.base);
        for (int at : {240, 720, 712}) add_double(row, at, c.account);
      }
      add_double(row, master_last_year + posting_phase_period_step * p, c.base);
      add_double(row, master_last_year_rep + posting_phase_period_step * p, c.account);
      break;
    default:
      break;
  }
}

void account_additions(char* row, const posting_change& c, double account) {
  const int p = c.period;
  switch (c.indicator) {
    case 'P':
      // A vote posting of an earlier period goes to the year and its period
      // as a current one does.
      if (!c.vote) break;
      [[fallthrough]];
    case ' ':
      add_double(row, 212, c.base);
      add_double(row, 676, account);
      add_double(row, 220 + posting_phase_period_step * p, c.base);
      add_double(row, 684 + posting_phase_period_step * p, account);
      break;
    case 'O':
      for (int at : {204, 212}) add_double(row, at, c.base);
      for (int at : {668, 676}) add_double(row, at, account);
      break;
    case 'N':
      add_double(row, 364 + posting_phase_period_step * p, c.base);
      add_double(row, 828 + posting_phase_period_step * p, account);
      break;
    case 'A':
      add_double(row, 660, c.base);
      add_double(row, 1124, account);
      break;
    case 'L':
      if (!c.vote) break;
      if (row[account_type_at] == 'B') {
        for (int at : {204, 212}) add_double(row, at, c.base);
        for (int at : {668, 676}) add_double(row, at, account);
      }
      add_double(row, account_last_year + posting_phase_period_step * p, c.base);
      add_double(row, account_last_year_rep + posting_phase_period_step * p, account);
      break;
    default:
      break;
  }
}

// The same additions into the pending entry of a code.
void master_entry_additions(nl_balance_entry& e, const posting_change& c) {
  const int n = c.period - 1;
  switch (c.indicator) {
    case ' ':
    case 'N':
      if (c.next_year_master) {
        e.nominal_future_move[n] += c.base;
        e.nominal_future_rep[n] += c.account;
        break;
      }
      e.current_balance += c.base;
      e.current_bal_rep += c.account;
      e.period_actual[n] += c.base;
      e.period_actual_rep[n] += c.account;
      if (c.before_current) {
        e.open_per_bal += c.base;
        e.open_per_bal_rep += c.account;
      }
      break;
    case 'O':
      e.opening_year_bal += c.base;
      e.current_balance += c.base;
      e.open_per_bal += c.base;
      e.open_year_bal_rep += c.account;
      e.current_bal_rep += c.account;
      e.open_per_bal_rep += c.account;
      break;
    case 'A':
      e.prev_year_adj += c.base;
      e.prev_adj_rep += c.account;
      break;
    default:
      break;
  }
}

void account_entry_additions(nl_balance_entry& e, const posting_change& c, double account) {
  const int n = c.period - 1;
  switch (c.indicator) {
    case ' ':
      e.current_balance += c.base;
      e.current_bal_rep += account;
      e.period_actual[n] += c.base;
      e.period_actual_rep[n] += account;
      break;
    case 'O':
      e.opening_year_bal += c.base;
      e.current_balance += c.base;
      e.open_year_bal_rep += account;
      e.current_bal_rep += account;
      break;
    case 'N':
      e.account_future_move[n] += c.base;
      e.account_future_rep[n] += account;
      break;
    case 'A':
      e.prev_year_adj += c.base;
      e.prev_adj_rep += account;
      break;
    default:
      break;
  }
}

struct posting_phase {
  explicit posting_phase(nl_posting_run& posting_run) : run(posting_run) {}

  nl_posting_run& run;
  int transaction_handle = -1;
  LinkedList pending{};
  bool period_touched[nl_periods] = {};
  std::vector<char> row_flags;  // master mode: 1 "NLSEQUENCE", 0 "NLSEQGROUP" per row
  char sequence[11] = {}, group[11] = {};

  bool fail(const char* key, const std::string& code) {
    std::string shown = code;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    run.error = posting_text(key, shown.c_str());
    return false;
  }

  // A balance row that could not be read: missing, held by another user
  // past the wait, or failing.
  bool fail_read(int status, const char* missing, const char* held, const std::string& code) {
    if (dbstatus::no_row(status)) return fail(missing, code);
    if (status == dbstatus::locked) return fail(held, code);
    char number[16];
    std::snprintf(number, sizeof number, "%3d", status);
    run.error = posting_text("system_error_on_nl", trimmed_right(code).c_str(), number);
    return false;
  }

  bool update_master(const std::string& code, const posting_change& c) {
    if (run.s.master_mode) {
      nl_balance_entry entry{};
      const int is_new = NlBalanceEntry('N', code.c_str(), &entry, &pending);
      master_entry_additions(entry, c);
      return is_new ? list_write(&pending, &entry) : list_rewrite(&pending, &entry);
    }
    nlmast_rec row{};
    if (const int status = read_locked(run.codes.master_handle, code, &row, sizeof row); status < 0)
      return fail_read(status, "nlcode_not_on_file", "account_held", code);
    master_additions(reinterpret_cast<char*>(&row), c);
    const bool written = ARewrite(run.codes.master_handle, &row, sizeof row, 0) >= 0;
    dbi_unlock(run.codes.master_handle, 0);
    return written || fail("nlcode_not_on_file", code);
  }

  bool update_account(const std::string& code, const posting_change& c) {
    if (run.s.master_mode) {
      // The account's currency decides its second amount: read without lock.
      nlacc_rec account{};
      char key[121];
      nominal_code_key(key, code.c_str());
      if (ARead(run.codes.account_handle, readmode::exact, key, 1, lockflag::none, &account, sizeof account) < 0)
        return fail("account_not_on_file", code);
      nl_balance_entry entry{};
      const int is_new = NlBalanceEntry('A', code.c_str(), &entry, &pending);
      account_entry_additions(entry, c, account_amount_of(account, c));
      return is_new ? list_write(&pending, &entry) : list_rewrite(&pending, &entry);
    }
    nlacc_rec row{};
    if (const int status = read_locked(run.codes.account_handle, code, &row, sizeof row); status < 0)
      return fail_read(status, "account_not_on_file", "account_code_held", code);
    account_additions(reinterpret_cast<char*>(&row), c, account_amount_of(row, c));
    const bool written = ARewrite(run.codes.account_handle, &row, sizeof row, 0) >= 0;
    dbi_unlock(run.codes.account_handle, 0);
    return written || fail("account_not_on_file", code);
  }

  double account_amount_of(const nlacc_rec& account, const posting_change& c) const {
    const bool no_currency = account.currency[0] == '\0' || account.currency[0] == ' ';
    return no_currency && run.s.account_base_when_blank ? c.base : c.account;
  }

  // The master's posting type of the code: 'G' takes "NLSEQGROUP".
  bool group_series(const std::string& code) const {
    nlmast_rec master{};
    char key[121];
    nominal_code_key(key, code.c_str());
    return ARead(run.codes.master_handle, readmode::exact, key, 1, lockflag::none, &master, sizeof master) >= 0 &&
           master.posting_type[0] == 'G';
  }

  bool write_transaction(nl_posting_work_rec& work) {
    FXSelect(nltran_file, nltrane_file);
    if (UsingDA0838Or0789() && std::strncmp(work.transaction + nltran_origin_at, "PI", 2) == 0)
      FXSelect(nltran_file, nltrnvp_file);
    return FileWritex(nltran_file, 1, transaction_handle, work.transaction, work.extension, 0, nltran_row_size,
                      nltran_extension_size) != 0;
  }

  bool post_row(nl_posting_work_rec& work) {
    const char* t = work.transaction;
    const std::string code(t + 2, 16);
    posting_change c{};
    c.base = get_double(t, nltran_at::base);
    c.account = get_double(t, nltran_at::account_amount);
    c.period = (t[18] - '0') * 10 + (t[19] - '0');
    if (c.period < 1 || c.period > nl_periods) return fail("invalid_period", std::string(t + 18, 2));
    const std::string period(t + 18, 2);
    c.indicator = run.header.year_indicator;
    c.vote = run.vote_routine;
    c.before_current = period < run.s.period;
    c.next_year_master = c.indicator == 'N' || (run.header.low_period_next_year == 'Y' && c.before_current);
    if (run.vote_routine) {
      if (!write_vote_transaction(work, c.indicator)) return false;
    } else if (const bool group = group_series(code); run.s.discrete_numbers || !run.s.master_mode) {
      char* counter = group ? this->group : sequence;
      if (run.s.discrete_numbers)
        AdvanceAlnum(counter, 1, nl_number_width);
      else if (!NextSeqKey(group ? "NLSEQGROUP" : "NLSEQUENCE", counter, nl_number_width))
        return fail("sequence_missing", group ? "NLSEQGROUP" : "NLSEQUENCE");
      std::memcpy(work.transaction + nltran_at::sequence, counter, nl_number_width);
      if (!write_transaction(work)) return fail("nltran_not_found", "");
      if (!link_text(work)) return false;
    } else {
      row_flags.push_back(group ? 0 : 1);
    }
    period_touched[c.period - 1] = true;
    for (const std::string& level : code_levels(code))
      if (!update_master(level, c)) return false;
    if (run.vote_routine) {
      // The vote ledger's current-year postings always make its period
      // report due, whatever their own period.
      if (c.indicator == ' ') run.period_flag = true;
      if (std::strchr(" NOPL", c.indicator)) run.year_flag = true;
    } else {
      if (c.indicator == ' ') {
        run.year_flag = true;
        if (period == run.s.period) run.period_flag = true;
      }
      if (c.indicator == 'O') run.year_flag = true;
    }
    if (c.indicator == 'A') run.adjustment_flag = true;
    if (run.codes.cost_centre_length > 0)
      for (const std::string& level : code_levels(std::string(t + nltran_at::account_code, 16)))
        if (!update_account(level, c)) return false;
    return true;
  }

  // A journal line's note (journal text feature) and, once a run, the
  // journal's own note take the number of the transaction posted from it.
  bool journal_noted = false;
  bool link_text(const nl_posting_work_rec& work) {
    if (!UsingProject("DA0583") || work.transaction[nltran_at::origin] != 'N') return true;
    const std::string reference(work.transaction + nltran_at::reference, 10);
    const std::string sequence(work.transaction + nltran_at::sequence, nl_number_width);
    const std::string link = std::string(work.text_link, strnlen(work.text_link, 8)) + std::string(8, ' ');
    char key[64];
    std::snprintf(key, sizeof key, "NL001 %-10.10s%-10.10s%-4.4s%-16.16s", reference.c_str(),
                  link.substr(0, 4).c_str(), link.substr(4, 4).c_str(), "");
    int status = journal_text_link(key, reference, sequence);
    if (status >= 0 || dbstatus::no_row(status)) {
      if (journal_noted) return true;
      journal_noted = true;
      std::snprintf(key, sizeof key, "NL001 %-10.10s%-30.30s", reference.c_str(), "");
      status = journal_text_link(key, reference, sequence);
      if (status >= 0 || dbstatus::no_row(status)) return true;
    }
    return fail("text_link_err", reference);
  }

  // The vote ledger's transactions: in nltran.m but for option "V" with
  // year indicator "L"; with "V" the prior-period and last-year ones also
  // in its period table.
  bool write_vote_transaction(nl_posting_work_rec& work, char indicator) {
    if (!(run.vote && indicator == 'L') && !write_transaction(work)) return fail("nltran_not_found", "");
    if (!run.vote || (indicator != 'P' && indicator != 'L')) return true;
    if (period_table < 0) {
      const std::string path = vl_directory() + "nlprAt";
      period_table = dbi_open(path.c_str(), 2, 0, 0);
      if (period_table < 0) return fail("vl_period_table_err", path);
    }
    if (dbi_write(period_table, work.transaction, nltran_row_size, 0) < 0) return fail("vl_period_table_err", "nlprAt");
    return true;
  }

  bool zero_row(const nl_posting_work_rec& work) const {
    if (run.vote_routine)
      return vemoround(get_double(work.transaction, nltran_at::base), run.s.local_decimals, 0) == 0;
    return vemoround(get_double(work.transaction, nltran_at::base), 6, 0) == 0 &&
           vemoround(get_double(work.transaction, nltran_at::account_amount), 6, 0) == 0;
  }

  // Rows that add up to nothing are not posted (unless "NLPOSTZERO"). A work
  // table that fails stops the posting: a zero row left in would be posted.
  bool drop_zero_rows() {
    if (run.s.post_zero) return true;
    char key[121] = {};
    nl_posting_work_rec work{};
    for (int mode = readmode::first;; mode = readmode::next) {
      const int status = ARead(run.work_handle, mode, key, 2, lockflag::none, &work, sizeof work);
      if (dbstatus::no_row(status)) return true;
      if (status < 0) return fail("work_table_error", "");
      if (zero_row(work) && dbi_erase(run.work_handle, 0) < 0) return fail("work_table_error", "");
    }
  }

  bool post_rows() {
    char key[121] = {};
    nl_posting_work_rec work{};
    for (int mode = readmode::first;; mode = readmode::next) {
      const int status = ARead(run.work_handle, mode, key, 2, lockflag::none, &work, sizeof work);
      if (status == dbstatus::end_of_file || (status == dbstatus::missing && mode == readmode::first)) return true;
      if (status < 0) return fail("work_table_error", "");
      if (!post_row(work)) return false;
    }
  }

  // The balance reports the run made due, in the ledger's own system keys:
  // the vote ledger's for option "V", else the current company's.
  bool set_flag_keys() {
    int keys = -1;
    if (run.vote && !OpenCompanySysdir(vl_directory().c_str(), &keys, 1)) return fail("vl_sysdir_err", "");
    // A key the company does not hold is left so; one held by another user
    // past the wait, or not written, fails the posting: committed without
    // it, the balance reports it stands for would not be made due.
    const char* unset = nullptr;
    const auto set = [&](const char* name) {
      const bool done = keys >= 0 ? SetSysKeyYesNo(name, keys, 0)
                                  : SysKeySet(name, "NO") != 0 || dbstatus::no_row(*Geterrcode());
      if (!done && !unset) unset = name;
    };
    if (run.period_flag) set("NLPDETBAL");
    if (run.year_flag) set("NLYDETBAL");
    if (run.adjustment_flag) set("NLADETBAL");
    if (run.s.master_mode || run.adjustment_flag) set("NLADJPRINT");
    if (keys >= 0) dbi_close(keys, 0);
    if (!unset) return true;
    return run.vote ? fail("vl_sysdir_err", "") : fail("system_key_locked", unset);
  }

  bool run_phase() {
    if (!drop_zero_rows()) return false;
    if (run.s.master_mode) nl_balance_list_create(&pending);
    if (run.s.discrete_numbers) {
      if (const char* missing = ReserveNlNumbers(run.group_count, run.sequence_count, sequence, group))
        return fail("sequence_missing", missing);
    }
    if (!post_rows()) return false;
    if (run.s.master_mode) {
      nl_posting_tables tables{run.codes.master_handle, run.codes.account_handle};
      if (!ApplyNlBalances(&pending, period_touched, &tables)) return fail("balances_not_written", "");
      if (!run.s.discrete_numbers) {
        const int sequences = static_cast<int>(std::count(row_flags.begin(), row_flags.end(), 1));
        const int groups = static_cast<int>(row_flags.size()) - sequences;
        if (const char* missing = ReserveNlNumbers(groups, sequences, sequence, group))
          return fail("sequence_missing", missing);
        bool linked = true;
        const auto link = [&](const nl_posting_work_rec& written) { return linked = link_text(written); };
        if (!NlTransactionsWrite(transaction_handle, run.work_handle, row_flags, sequence, group, link))
          return linked ? fail("nltran_not_found", "") : false;
      }
    }
    return set_flag_keys();
  }

  ~posting_phase() {
    if (period_table >= 0) dbi_close(period_table, 0);
  }
  int period_table = -1;  // the vote ledger's "nlprAt"
};

// The transaction table of the run's ledger: the vote-ledger company's
// (with its extension tables) when the run posts there.
struct posting_transactions {
  explicit posting_transactions(const nl_posting_run& run) {
    std::snprintf(company, sizeof company, "%s", run.vote_company.c_str());
    other = run.vote && IsOtherCompany(company);
    if (other) {
      FileClose(nltran_file, posting_phase_update_instance);
      if (CompanyFileOpen(company, nltran_file, posting_phase_update_instance, 0) >= 0)
        handle = FileHandle(nltran_file, posting_phase_update_instance);
      return;
    }
    const std::string path = std::string(FilePrefix(nltran_file)) + "nltran.m";
    handle = dbi_open(path.c_str(), 2, 0, 0);
  }
  ~posting_transactions() {
    if (other)
      FileClose(nltran_file, posting_phase_update_instance);
    else if (handle >= 0)
      dbi_close(handle, 0);
  }
  posting_transactions(const posting_transactions&) = delete;
  posting_transactions& operator=(const posting_transactions&) = delete;
  char company[16];
  bool other = false;
  int handle = -1;
};

}  // namespace

bool posting_write_postings(nl_posting_run& run) {
  posting_phase phase(run);
  const posting_transactions transactions(run);
  phase.transaction_handle = transactions.handle;
  if (phase.transaction_handle < 0) {
    run.error = posting_text("nltran_not_found");
    return false;
  }
  TransactionScope postings;
  const bool posted = phase.run_phase();
  if (list_created(&phase.pending)) list_free(&phase.pending);
  if (!posted) {
    postings.fail("the nominal posting could not be completed");
    return false;
  }
  if (!postings.commit()) {
    run.error = posting_text("nl_posting_failed");
    return false;
  }
  return true;
}

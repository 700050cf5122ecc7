// The rounding steps of the nominal posting routine: the base total of the
// batch and, with "NLREPTBAL", the account-currency total of each currency.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/posting_lines.h"
#include "src/nominal/posting/posting_run.h"
#include "src/pricing/currency/currency_codes.h"


bool posting_balance_batch(nl_posting_run& run) {
  char text[64];
  std::snprintf(text, sizeof text, "%20.*f", run.s.local_decimals, run.batch_total);
  const double total = std::strtod(text, nullptr);
  if (total == 0) return true;
  if (std::fabs(total) > run.s.rounding_tolerance + 1e-9 || blank(run.s.rounding_account)) {
    const char* shown = text + std::strspn(text, " ");
    run.error = posting_text("unbalanced_entries", shown);
    return false;
  }
  if (run_attended()) fpopmsg("diff_to_round", 0);
  line_context c;
  c.line = run.last_line;
  nl_posting_line& d = c.line;
  d.code = run.s.rounding_account;
  d.base_amount = d.currency_amount = -total;
  d.account_amount = 0;
  d.currency = run.s.nl_base;
  d.currency_type = run.s.currency_type;
  d.rate = 1.0;
  d.rate_operator = '*';
  d.amount_code = 'O';
  d.transaction_date = d.period_date = Getsysdate();
  d.description = posting_text("round_diff");
  d.direct = ' ';
  d.has_project = false;
  c.period = blank(d.period) ? run.s.period : d.period;
  post_code(run, c, trimmed_right(run.s.rounding_account), {-total, -total, 0});
  if (run.missing_accounts || !run.error.empty()) {
    if (run.error.empty()) run.error = posting_text("accounts_missing");
    return false;
  }
  char total_text[32];
  std::snprintf(total_text, sizeof total_text, "%20.6f", total);
  posting_warning_line(run, posting_text("round_posted", total_text, trimmed_right(run.s.rounding_account).c_str()));
  return true;
}

bool posting_balance_currencies(nl_posting_run& run) {
  if (!run.s.report_balance) return true;
  const std::map<std::string, double> totals = run.currency_totals;
  bool told = false;
  for (const auto& [key, amount] : totals) {
    std::string currency = key.substr(16, 3);
    if (blank(currency)) continue;  // accounts without a currency of their own
    cencur_rec record{};
    char code[4];
    std::snprintf(code, sizeof code, "%s", currency.c_str());
    if (!currency_record(run.currency_handle, code, &record)) {
      run.error = posting_text("invalid_currcode", currency.c_str());
      return false;
    }
    const double total = vemoround(amount, record.decimals, 0);
    if (total == 0) continue;
    const std::string account = trimmed_right(std::string(record.text2, strnlen(record.text2, 16)));
    nlmast_rec master{};
    char master_key[121];
    nominal_code_key(master_key, account.c_str());
    if (account.empty() ||
        ARead(run.codes.master_handle, readmode::exact, master_key, 1, lockflag::none, &master, sizeof master) < 0 ||
        std::strncmp(master.currency, currency.c_str(), 3) != 0) {
      run.error = posting_text("invalid_rept_rnd", account.c_str(), currency.c_str());
      return false;
    }
    if (std::fabs(total) > record.value2 + 1e-9) {
      char shown[64];
      std::snprintf(shown, sizeof shown, "%.*f", run.s.local_decimals, total);
      run.error = posting_text("unbal_rept_entries", currency.c_str(), shown);
      return false;
    }
    if (!told && run_attended()) fpopmsg("diff_to_rept_round", 0);
    told = true;
    line_context c;
    c.line = run.last_line;
    c.line.code = account;
    c.line.base_amount = c.line.currency_amount = 0;
    c.line.account_amount = -total;
    c.line.currency = run.s.nl_base;
    c.line.currency_type = run.s.currency_type;
    c.line.rate = 1.0;
    c.line.rate_operator = '*';
    c.line.amount_code = 'O';
    c.line.transaction_date = c.line.period_date = Getsysdate();
    c.line.description = posting_text("rept_round_diff");
    c.line.direct = ' ';
    c.line.has_project = false;
    c.period = blank(c.line.period) ? run.s.period : c.line.period;
    post_code(run, c, account, {0, 0, -total});
    if (run.missing_accounts || !run.error.empty()) {
      if (run.error.empty()) run.error = posting_text("accounts_missing");
      return false;
    }
  }
  return true;
}

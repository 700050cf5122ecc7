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
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/row_access.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/intercompany_posting.h"
#include "src/nominal/posting/posting_lines.h"
#include "src/nominal/posting/posting_run.h"
#include "src/pricing/currency/currency_codes.h"


namespace {

// Brings small differences left by the reading phase to zero by posting them to rounding accounts.
// posting_balance_batch handles the base total, posting_balance_currencies the account-currency
// totals. Both compare the difference with a tolerance, look up an inter-company pair and let
// post_rounding_lines post the opposite amount through post_code, which also updates the run's
// totals. They rely on last_line and the totals, so all lines must have been read before.
bool rounding_phase_four() {
  const char* phase = std::getenv("INTPHASE");
  return phase != nullptr && std::strcmp(phase, "4") == 0;
}

// The failure of a rounding account of another company that has no
// inter-company accounts with the posting company.
bool rounding_pair_missing(nl_posting_run& run, const std::string& account) {
  run.error = rounding_phase_four() ? posting_text("interco_round_err", account.c_str())
                                    : posting_text("interco_round_cos", run.posting_company.c_str(), account.c_str());
  return false;
}

// Posts the rounding line on the account with the run's last line's
// reference, origin and periods; with an inter-company pair also the same
// amounts on the posting company's inter-company account and the amounts
// negated on the other company's.
bool post_rounding_lines(nl_posting_run& run, const std::string& account, const posting_amounts& amounts,
                         const std::string& description, const intercompany_pair& pair) {
  line_context c;
  // A copy, so the changes below leave the run's last line as it was for the next rounding.
  c.line = run.last_line;
  nl_posting_line& d = c.line;
  d.currency = run.s.nl_base;
  d.currency_type = run.s.currency_type;
  d.rate = 1.0;
  d.rate_operator = '*';
  d.amount_code = 'O';
  d.transaction_date = d.period_date = Getsysdate();
  d.direct = ' ';
  // Makes post_code validate the account without the project of the copied line.
  d.has_project = false;
  c.period = blank(d.period) ? run.s.period : d.period;
  // d refers to the line inside c, so each call changes what post_code receives.
  auto post = [&](const std::string& code, const std::string& text, const posting_amounts& a) {
    d.code = code;
    d.base_amount = a.base;
    d.currency_amount = a.currency;
    d.account_amount = a.account;
    d.description = text;
    post_code(run, c, code, a);
  };
  post(account, description, amounts);
  // The pair's two postings cancel out: with -0.03 on the rounding account, -0.03 and 0.03 follow
  // and the batch moves by -0.03 only.
  if (pair.found) {
    post(trimmed_right(field_text(pair.row.first_account, 16)), posting_text("from_intercompany"), amounts);
    post(trimmed_right(field_text(pair.row.second_account, 16)), posting_text("to_intercompany"),
         {-amounts.base, -amounts.currency, -amounts.account});
  }
  // post_code returns nothing, so a bad account or a failed write shows only here.
  if (run.missing_accounts || !run.error.empty()) {
    if (run.error.empty()) run.error = posting_text("accounts_missing");
    return false;
  }
  return true;
}

}  // namespace

bool posting_balance_batch(nl_posting_run& run) {
  char text[64];
  // Printing and reading back rounds the total to the local decimals; with 2 decimals a remainder
  // of 0.004 becomes 0 and needs no posting.
  std::snprintf(text, sizeof text, "%20.*f", run.s.local_decimals, run.batch_total);
  const double total = std::strtod(text, nullptr);
  if (total == 0) return true;
  // Needed before the tolerance test, because a comparison with a NaN is false and would let it
  // through.
  if (!std::isfinite(total)) {  // a line with no number: nothing to round
    run.error = posting_text("unbalanced_entries", text + std::strspn(text, " "));
    return false;
  }
  std::string account = run.s.rounding_account;
  if (run.s.multi &&
      !company_rounding_account(run.last_line.code, run.codes.cost_centre_handle, run.s.rounding_account, account)) {
    run.error = posting_text("rounding_account_err", trimmed_right(run.last_line.code).c_str());
    return false;
  }
  account = trimmed_right(account);
  // The small allowance lets a difference equal to the tolerance pass despite binary fractions.
  if (std::fabs(total) > run.s.rounding_tolerance + 1e-9 || account.empty()) {
    const char* shown = text + std::strspn(text, " ");
    run.error = posting_text("unbalanced_entries", shown);
    return false;
  }
  intercompany_pair pair;
  if (!interco_rounding_pair(run.interco, run.pairs, account, run.posting_company, run.s.multi, pair))
    return rounding_pair_missing(run, account);
  if (run_attended()) tell_after_transaction("diff_to_round", 0);
  // The opposite sign clears the total: a batch that is 0.03 over gets -0.03. The account amount
  // of 0 leaves the currency totals unchanged.
  if (!post_rounding_lines(run, account, {-total, -total, 0}, posting_text("round_diff"), pair)) return false;
  char total_text[32];
  std::snprintf(total_text, sizeof total_text, "%20.6f", total);
  posting_warning_line(run, posting_text("round_posted", total_text, account.c_str()));
  return true;
}

bool posting_balance_currencies(nl_posting_run& run) {
  if (!run.s.report_balance) return true;
  // A copy, because the rounding postings add to run.currency_totals while this loop runs.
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
    if (!std::isfinite(total)) {
      run.error = posting_text("unbalanced_entries", "nan");
      return false;
    }
    // The length is bounded because the field may fill its 16 characters without a null.
    std::string account = trimmed_right(std::string(record.text2, strnlen(record.text2, 16)));
    // Each company rounds on its own account: the company part replaces
    // the account's characters before its first "-".
    const std::string company = trimmed_right(key.substr(0, 16));
    // For company "200" the account "100-9000" becomes "200-9000".
    if (run.s.multi && !company.empty() && account.find('-') != std::string::npos)
      account = company + account.substr(account.find('-'));
    nlmast_rec master{};
    char master_key[121];
    nominal_code_key(master_key, account.c_str());
    // The account must exist and be kept in the currency being rounded, otherwise its posting
    // would count towards another currency's total.
    if (account.empty() ||
        ARead(run.codes.master_handle, readmode::exact, master_key, 1, lockflag::none, &master, sizeof master) < 0 ||
        std::strncmp(master.currency, currency.c_str(), 3) != 0) {
      run.error = posting_text("invalid_rept_rnd", account.c_str(), currency.c_str());
      return false;
    }
    // The tolerance comes from the currency's own row, not from the batch setting.
    if (std::fabs(total) > record.value2 + 1e-9) {
      char shown[64];
      std::snprintf(shown, sizeof shown, "%.*f", run.s.local_decimals, total);
      run.error = posting_text("unbal_rept_entries", currency.c_str(), shown);
      return false;
    }
    intercompany_pair pair;
    if (!interco_rounding_pair(run.interco, run.pairs, account, run.posting_company, run.s.multi, pair))
      return rounding_pair_missing(run, account);
    // The operator is told once, however many currencies are rounded.
    if (!told && run_attended()) tell_after_transaction("diff_to_rept_round", 0);
    told = true;
    // Only the account amount is set, so the base total of the batch stays as it is.
    if (!post_rounding_lines(run, account, {0, 0, -total}, posting_text("rept_round_diff"), pair)) return false;
  }
  return true;
}

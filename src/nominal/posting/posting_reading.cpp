// The reading phase of the nominal posting routine: every detail line is
// converted, checked, distributed over the codes of a short code and
// collected in the posting work table; then the batch is balanced.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/nominal/suspense_mapping.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/nominal/account_currency.h"
#include "src/nominal/code_suffixes.h"
#include "src/nominal/posting/nl_transactions.h"
#include "src/nominal/posting/posting_lines.h"
#include "src/nominal/posting/posting_run.h"
#include "src/nominal/posting/short_codes.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/conversion_rate.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/periods/periods.h"

namespace {

// Turns the lines of a posting source into rows of the work table. posting_read_lines parses each
// detail line with its follow-up lines and hands them to read_detail_line, which settles currency,
// period, year and amounts in a line_context. That leads to post_code, directly for a plain code
// or share by share through post_short_code. post_code checks the code, has fill_work_row lay out
// the row and adds to the totals in the run that the balancing steps read. Conversions leave their
// rates in the shared current_conversion and current_rate, so these must be read before the next
// conversion.
constexpr int work_key_length = 65;

// Pads with blanks or cuts to width characters and adds a null at row[at + width], so the byte
// behind a field is overwritten too. With code3 at 185 and 3 wide, the null lands on 188, just
// before base at 189.
void put_text(char* row, int at, const std::string& text, int width) {
  std::snprintf(row + at, static_cast<std::size_t>(width) + 1, "%-*.*s", width, width, text.c_str());
}
// Copied bytewise because the offsets are not aligned for a double: base sits at 189,
// currency_amount at 205.
void posting_reading_put_double(char* row, int at, double value) { std::memcpy(row + at, &value, sizeof value); }
double posting_reading_get_double(const char* row, int at) {
  double value;
  std::memcpy(&value, row + at, sizeof value);
  return value;
}

// The environment's "INTPHASE" "4": transactions keep the line's own date
// and no batch reference.
bool intphase_four() {
  const char* phase = std::getenv("INTPHASE");
  return phase != nullptr && std::strcmp(phase, "4") == 0;
}

// A blank text gives 0, so a blank year counts as 00.
int two_digits(const std::string& text) { return std::atoi(text.c_str()); }

// Adding 100 before the second remainder keeps a negative year in range: -1 becomes "99", and 100
// becomes "00".
std::string year_text(int year) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", ((year % 100) + 100) % 100);
  return text;
}

// The conversion rates of a line's EMU line (DA0659).
void set_emu_rates(nl_posting_follow_up& f, double first, char first_operator, double second, char second_operator) {
  f.rates[0] = first;
  f.rates[1] = second;
  f.operators[0] = first_operator;
  f.operators[1] = second_operator;
}

// A sub-ledger line's base amount from its currency amount: at 1 when its
// currency is the nominal base currency or no rate is found (with a
// warning line), else at the rate of the year and period.
void subledger_base_amount(nl_posting_run& run, line_context& c) {
  nl_posting_line& d = c.line;
  const bool emu = UsingDA0659() != 0;
  if (d.currency == run.s.nl_base.substr(0, 3)) {
    d.base_amount = d.currency_amount;
    d.rate = 1;
    d.rate_operator = '*';
    if (emu) set_emu_rates(c.follow_up, 1, '*', 0, '*');
    return;
  }
  // With equal base currencies the base amount, rate and operator already on the line stand.
  if (run.s.base_currency == run.s.nl_base) return;
  // The vote ledger converts at the rate of its current period and today,
  // whatever the line's own period.
  const std::string year = run.vote_routine ? run.s.year : c.rate_year;
  const std::string period = run.vote_routine ? run.s.period : c.period;
  const std::string date = run.vote_routine ? std::string(Getsysdate()) : d.period_date;
  // Both calls leave their result in a global. Any nonzero result of the DA0659 conversion is
  // turned into -1 and so into the fallback at 1; of the exchange_rate_read results only -1 and -3
  // lead there, and after any other status the code goes on with current_rate.
  const int status = emu ? (currency_convert_dated(run.s.nl_base.c_str(), d.currency.c_str(), d.currency_type.c_str(),
                                                   year.c_str(), period.c_str(), date.c_str(), "", 0, 0) != 0
                                ? -1
                                : 0)
                         : exchange_rate_read(run.s.nl_base.c_str(), year.c_str(), d.currency.c_str(),
                                              d.currency_type.c_str(), period.c_str(), date.c_str(), "");
  if (status == -1 || status == -3) {
    d.base_amount = d.currency_amount;
    d.rate = 1;
    d.rate_operator = '*';
    if (emu) set_emu_rates(c.follow_up, 1, '*', 0, '*');
    posting_warning_line(run, posting_text("rate_warning", year.c_str(), d.currency.c_str(),
                                           d.currency_type.c_str()));
    return;
  }
  if (emu) {
    d.base_amount = currency_convert(d.currency_amount, &current_conversion, -1);
    set_emu_rates(c.follow_up, current_conversion.exchange_rate1, current_conversion.operator1[0],
                  current_conversion.exchange_rate2, current_conversion.operator2[0]);
    d.rate = conversion_rate(&current_conversion);
    d.rate_operator = conversion_operator(&current_conversion)[0];
    return;
  }
  // The vote ledger takes the rate unrounded, other runs at 6 decimals. Since the zero test
  // follows the rounding, a rate too small for 6 decimals also becomes 1, and the division below
  // cannot meet a zero.
  double rate = run.vote_routine ? current_rate.rate : vemoround(current_rate.rate, 6, 0);
  if (rate == 0) rate = 1;
  d.rate = rate;
  // Any operator but '/' counts as '*'. An amount of 100 at 1.25 gives 80 with '/' and 125 with
  // '*', before rounding to the decimals of the nominal base currency.
  d.rate_operator = current_rate.currency_operator[0] == '/' ? '/' : '*';
  const double base = d.rate_operator == '/' ? d.currency_amount / rate : d.currency_amount * rate;
  d.base_amount = vemoround(base, currency_decimals_b(run.currency_handle, run.s.nl_base.c_str()), 0);
}

// Under DA0659 the line's rate is that of its EMU rates from the conversion
// source to the line's currency, not the rate columns.
void emu_line_rate(const nl_posting_run& run, line_context& c, bool subledger) {
  nl_posting_line& d = c.line;
  const nl_posting_follow_up& f = c.follow_up;
  // The same choice that read_detail_line makes for a line with a blank currency.
  const std::string& source = subledger ? run.s.base_currency : run.s.nl_base;
  // The operators are single characters, but the conversion takes null-terminated strings.
  const char first[2] = {f.operators[0], '\0'}, second[2] = {f.operators[1], '\0'};
  // A conversion that cannot be built falls back on the given rates.
  [[maybe_unused]] const int built = currency_convert_rates(d.currency.c_str(), source.c_str(), f.rates[0], first,
                                                            f.rates[1], second, d.period_date.c_str(), "", 0, 0);
  d.rate = conversion_rate(&current_conversion);
  d.rate_operator = conversion_operator(&current_conversion)[0];
}

// The transaction year of a posting.
std::string posting_year(const nl_posting_run& run, const nl_posting_line& d) {
  int year = two_digits(run.s.year);
  if (run.header.year_indicator == 'A') year -= 1;
  if (run.header.year_indicator == 'N') year += 1;
  // Periods are compared as texts, so they need their leading zero. With the run in period 11 of
  // year 24, a line of period 02 goes to year 25. This step comes on top of the shift by the year
  // indicator.
  if (run.header.low_period_next_year == 'Y' && d.period < run.s.period) year += 1;
  return year_text(year);
}

// The account part of a code: what follows its cost-centre part.
std::string account_part(const nl_posting_run& run, const std::string& code) {
  if (run.codes.cost_centre_length == 0) return code;
  // The extra 1 skips the separator: with a cost-centre length of 3, "100-4000" yields "4000". A
  // code that ends before that point has no account part.
  const std::size_t start = static_cast<std::size_t>(run.codes.cost_centre_length) + 1;
  return start < code.size() ? code.substr(start) : "";
}

// The extension row: the EMU rates and the "0838" reference and date.
void fill_extension(const nl_posting_follow_up& f, char* x) {
  // Two blocks of the same shape: rates 0 and 1 at bytes 0 and 8 with operators at 16 and 18, then
  // rates 2 and 3 at 20 and 28 with operators at 36 and 38.
  if (f.emu) {
    for (int n = 0; n < 2; ++n) {
      posting_reading_put_double(x, 8 * n, f.rates[n]);
      posting_reading_put_double(x, 20 + 8 * n, f.rates[2 + n]);
      x[16 + 2 * n] = f.operators[n];
      x[36 + 2 * n] = f.operators[2 + n];
    }
  }
  if (f.has_0838) {
    put_text(x, 40, f.reference_0838, 10);
    put_text(x, 51, f.date_0838, 8);
  }
}

// Builds the row for one posting. The amounts come from the posting_amounts and not from the line,
// because the line may have been split into shares.
void fill_work_row(nl_posting_run& run, const line_context& c, const std::string& code, const posting_amounts& a,
                   nl_posting_work_rec& work) {
  const nl_posting_line& d = c.line;
  // Clearing comes first so that the gaps between fields, and an extension that is not filled,
  // hold zero bytes.
  work = nl_posting_work_rec{};
  char* t = work.transaction;
  const nl_posting_follow_up& f = c.follow_up;
  // Both layouts fill 16 + 3 + 2 + 1 + 20 + 3 + 20 = 65 characters, the length post_code looks up,
  // so a change of width must be made in all three places. The rate is part of the key: lines on
  // one code consolidate only when their rates print alike, to 9 decimals here and to 6 below.
  if (f.emu)
    std::snprintf(work.work_key, sizeof work.work_key, "%-16.16s%-3.3s%-2.2s%c%-20.9f%-3.3s%-20.9f", code.c_str(),
                  d.currency.c_str(), d.currency_type.c_str(), d.amount_code, f.rates[0], d.code3.c_str(),
                  f.rates[1]);
  else
    std::snprintf(work.work_key, sizeof work.work_key, "%-16.16s%-3.3s%-2.2s%c%-20.6f%-3.3s%-20.0f", code.c_str(),
                  d.currency.c_str(), d.currency_type.c_str(), d.amount_code, d.rate, d.code3.c_str(), 0.0);
  fill_extension(f, work.extension);
  char key[32];
  // Year, code and period make 2 + 16 + 2 = 20 characters. post_code reads the year back from byte
  // 0 and the period from byte 18.
  std::snprintf(key, sizeof key, "%02d%-16.16s%2.2s", two_digits(posting_year(run, d)) % 100, code.c_str(),
                d.period.c_str());
  put_text(t, nltran_at::key, key, 20);
  char elements[5][18];
  nl_code_suffixes(code.c_str(), elements[0], elements[1], elements[2], elements[3], elements[4]);
  const int element_at[5] = {22, 40, 56, 70, 82};
  // Each room ends where the next element starts, from 22 + 18 = 40 up to 82 + 10 = 92, the place
  // of account_code. The null is copied along when it fits; a longer element is cut.
  const std::size_t element_room[5] = {18, 16, 14, 12, 10};
  for (int n = 0; n < 5; ++n)
    std::memcpy(t + element_at[n], elements[n], std::min(std::strlen(elements[n]) + 1, element_room[n]));
  put_text(t, nltran_at::account_code, account_part(run, code), 16);
  put_text(t, nltran_at::reference, d.reference, 10);
  const bool phase_four = intphase_four();
  // The vote ledger dates its transactions by the document and keeps the
  // period's date beside it.
  const bool document_date = phase_four || run.vote_routine;
  // Normally this field takes the period's date and transaction_date the document's. The vote
  // ledger swaps the two, and phase four outside the vote ledger puts the document's date in both.
  put_text(t, nltran_at::date, document_date ? d.transaction_date : d.period_date, 8);
  put_text(t, nltran_at::description, d.description, 20);
  put_text(t, nltran_at::posting_date, run.header.posting_date, 8);
  put_text(t, nltran_at::second_reference, d.second_reference, 16);
  put_text(t, nltran_at::origin, d.origin, 2);
  put_text(t, nltran_at::code3, d.code3, 3);
  posting_reading_put_double(t, nltran_at::base, a.base);
  put_text(t, nltran_at::second_period, d.second_period, 2);
  put_text(t, nltran_at::currency, d.currency, 3);
  posting_reading_put_double(t, nltran_at::currency_amount, a.currency);
  put_text(t, nltran_at::transaction_date, run.vote_routine ? d.period_date : d.transaction_date, 8);
  put_text(t, nltran_at::currency_type, d.currency_type, 2);
  put_text(t, nltran_at::amount_code, std::string(1, d.amount_code), 1);
  for (int n = 0; n < 3; ++n) put_text(t, nltran_at::analysis + 12 * n, d.analysis[n], 10);
  put_text(t, 285, "", 24);
  put_text(t, 311, "", 24);
  put_text(t, nltran_at::rate_operator, std::string(1, d.rate_operator), 1);
  posting_reading_put_double(t, nltran_at::rate, d.rate);
  posting_reading_put_double(t, nltran_at::account_amount, a.account);
  // Base and account amounts are each held twice, and consolidation in post_code has to raise both
  // copies.
  posting_reading_put_double(t, nltran_at::base_again, a.base);
  posting_reading_put_double(t, nltran_at::account_again, a.account);
  put_text(t, nltran_at::group, run.header.group, 10);
  put_text(t, nltran_at::batch_reference, phase_four ? "" : run.header.journal_reference, 10);
  if (UsingProject("DA0583")) put_text(work.text_link, 0, d.text_link, 8);
}

// The currency amount does not count. A posting with only an account amount, such as the currency
// rounding lines, is not zero here.
bool zero_posting(const posting_amounts& a) {
  return vemoround(a.base, 6, 0) == 0 && vemoround(a.account, 6, 0) == 0;
}

// Under DA0659 the extension row's rates of the conversion to the account
// currency: 1 and 0 when there is no conversion, those of the conversion
// made when the account currency (blank: the base) differs from the line's,
// else the line's own.
void emu_account_rates(nl_posting_follow_up* f, bool converted, const nl_posting_line& d,
                       const char* account_currency) {
  if (!f || !UsingDA0659()) return;
  if (!converted) {
    f->rates[2] = 1;
    f->rates[3] = 0;
    f->operators[2] = f->operators[3] = '*';
    return;
  }
  const std::string account = blank(account_currency) ? NLBaseCurr() : std::string(account_currency, 3);
  // Rates 2 and 3 then stay as they came in with the follow-up data.
  if (account == d.currency.substr(0, 3)) return;
  f->rates[2] = current_conversion.exchange_rate1;
  f->rates[3] = current_conversion.exchange_rate2;
  f->operators[2] = current_conversion.operator1[0];
  f->operators[3] = current_conversion.operator2[0];
}

// The account-currency amount of a posting on a code, or the base amount
// when it cannot be had; with rates given, they follow the conversion.
double account_amount(const line_context& c, const std::string& code, double currency, double base,
                      char* account_currency, nl_posting_follow_up* rates = nullptr) {
  double amount = 0;
  // Emptied first, so that a call that names no currency leaves an empty text, which
  // post_short_code takes as a sign to use the local decimals.
  account_currency[0] = '\0';
  const bool converted =
      nl_amount_in_account_currency(&amount, currency, base, c.line.currency.c_str(), code.c_str(),
                                    c.rate_year.c_str(), c.line.currency_type.c_str(), c.period.c_str(),
                                    c.line.period_date.c_str(), account_currency) == 0;
  emu_account_rates(rates, converted, c.line, account_currency);
  return converted ? amount : base;
}

// Spreads the line over the targets of the short code by their
// percentages; the share that brings the running percentage to exactly 100
// is what remains, so that the shares add up to the line.
bool post_short_code(nl_posting_run& run, line_context& c, const std::string& short_code,
                     const std::vector<short_code_target>& targets) {
  const nl_posting_line& d = c.line;
  const int local = run.s.local_decimals;
  double running = 0;
  posting_amounts sums;
  double whole_account = d.account_amount;
  nl_posting_follow_up whole_rates = c.follow_up;  // with the whole account-currency amount
  bool first_target = true;
  for (const short_code_target& t : targets) {
    const std::string& target = t.code;
    char account_currency[4] = "";
    nl_code_currency(target.c_str(), run.codes.cost_centre_length, run.codes.account_length, run.codes.code_structure,
                     run.s.nl_directory.c_str(), account_currency);
    // The whole line is converted once, on the first target, and only when the line gives no
    // account amount of its own. The last share is later taken from this figure.
    if (first_target && whole_account == 0 && d.amount_code != 'X')
      whole_account = account_amount(c, target, d.currency_amount, d.base_amount, account_currency, &whole_rates);
    first_target = false;
    const double percentage = t.percentage;
    // Rounded at each step so that the comparison with 100 can be exact; sums such as 33.33 +
    // 33.33 + 33.34 might otherwise miss it by a binary fraction.
    running = vemoround(running + vemoround(percentage, run.s.short_decimals, 0), run.s.short_decimals, 0);
    posting_amounts share;
    line_context target_context = c;
    const bool last = running == 100;
    if (last) {
      // The last account share is a remainder without a conversion of its own, so it carries the
      // rates of the whole line's conversion.
      target_context.follow_up = whole_rates;
      // For 10.00 split by 33.33, 33.33 and 33.34 percent, the first two shares are 3.33 each and
      // the last is 10.00 - 6.66 = 3.34. Its own percentage would give 3.33 and lose a cent.
      share.base = vemoround(d.base_amount - sums.base, local, 0);
      share.currency = vemoround(d.currency_amount - sums.currency, c.currency_decimals, 0);
      share.account = whole_account - sums.account;
    } else {
      share.base = vemoround(percentage / 100 * d.base_amount, local, 0);
      share.currency = vemoround(percentage / 100 * d.currency_amount, c.currency_decimals, 0);
      char target_currency[4] = "";
      share.account =
          account_amount(c, target, share.currency, share.base, target_currency, &target_context.follow_up);
      // Targets can have accounts in different currencies, so each share is rounded to the
      // decimals of its own one.
      const int decimals = target_currency[0] && target_currency[0] != ' '
                               ? currency_decimals_b(run.currency_handle, target_currency)
                               : local;
      share.account = vemoround(share.account, decimals, 0);
    }
    if (d.amount_code == 'X') share.currency = 0;
    sums.base += share.base;
    sums.currency += share.currency;
    sums.account += share.account;
    post_code(run, target_context, target, share);
    // Targets listed after the one that reaches 100 get no posting.
    if (last) return true;
  }
  // Reached when the percentages stop short of 100 or step over it, as 60 and 50 do. The shares so
  // far are already in the work table, so the run has to fail.
  run.error = posting_text("post_code_err", trimmed_right(short_code).c_str());
  return false;
}

// Step by step conversion of one detail line, then its postings.
bool read_detail_line(nl_posting_run& run, const nl_posting_line& read, const nl_posting_follow_up& follow_up) {
  line_context c;
  // A copy, because the defaults and conversion results below are written into the line.
  c.line = read;
  c.follow_up = follow_up;
  nl_posting_line& d = c.line;
  if (blank(d.currency_type)) d.currency_type = run.s.currency_type;
  const bool subledger = subledger_origin(d.origin);
  if (blank(d.currency)) d.currency = subledger ? run.s.base_currency : run.s.nl_base;
  // Only the context gets the default; a blank period on the line itself stays blank.
  c.period = blank(d.period) ? run.s.period : d.period;
  // Has to precede subledger_base_amount, which replaces this rate on every path except the one
  // where the two base currencies are equal.
  if (UsingDA0659()) emu_line_rate(run, c, subledger);
  // A period before the current one is taken to lie in the next year: with the run in period 05 of
  // year 24, a line of period 03 converts at the rates of year 25.
  c.rate_year = c.period >= run.s.period ? run.s.year : year_text(add_mod_100(two_digits(run.s.year), 1));
  if (subledger) subledger_base_amount(run, c);
  cencur_rec currency{};
  char currency_code[4];
  std::snprintf(currency_code, sizeof currency_code, "%s", d.currency.c_str());
  if (!currency_record(run.currency_handle, currency_code, &currency)) {
    run.error = posting_text("currcode_missing", d.currency.c_str());
    return false;
  }
  c.currency_decimals = currency.decimals;
  cencur_rec type{};
  if (!currency_type_record(run.currency_handle, d.currency_type.c_str(), &type)) {
    run.error = posting_text("currtype_missing", d.currency_type.c_str());
    return false;
  }
  // Kept after the conversion but before the code is split, so its code may be a short code. The
  // balancing steps take the company and the reference from it.
  run.last_line = d;
  std::vector<short_code_target> targets;
  // A negative result fails the run, a positive one means a short code with its targets filled in,
  // and 0 continues as a plain code.
  const int short_code = short_code_targets(run.codes.posting_code_handle, d.code, targets);
  if (short_code < 0) {
    run.error = posting_text("shcode_file_not_found");
    return false;
  }
  // post_code returns nothing and reports a failed write in run.error, so a complete distribution
  // still needs this test.
  if (short_code > 0) return post_short_code(run, c, d.code, targets) && run.error.empty();
  char account_currency[4] = "";
  const std::string code = trimmed_right(d.code);
  nl_code_currency(code.c_str(), run.codes.cost_centre_length, run.codes.account_length, run.codes.code_structure,
                   run.s.nl_directory.c_str(), account_currency);
  posting_amounts a{d.base_amount, d.currency_amount, d.account_amount};
  // An 'X' line posts no currency amount and is stored with code 'O'. Its account amount is taken
  // as given, even when 0, since the conversion below is skipped.
  if (d.amount_code == 'X') {
    d.amount_code = 'O';
    a.currency = 0;
  } else if (a.account == 0) {
    a.account = account_amount(c, code, a.currency, a.base, account_currency, &c.follow_up);
  }
  post_code(run, c, code, a);
  return run.error.empty();
}

}  // namespace

// One posting of a line on a code: checked and written to the work table,
// or added to the work row of its work key when the header consolidates.
void post_code(nl_posting_run& run, const line_context& c, const std::string& target, const posting_amounts& a) {
  // The vote ledger keeps every posting until its base amount is found to
  // be nothing when it is posted.
  if (!run.vote_routine && !run.s.post_zero && zero_posting(a)) return;
  char code[18];
  std::snprintf(code, sizeof code, "%s", trimmed_right(target).c_str());
  nlmast_rec master{};
  // Held in a local variable so that the pointer passed to the validation stays valid during the
  // call.
  const std::string project = c.line.has_project ? trimmed_right(c.line.project) : "";
  const bool valid = nl_validate_code(code, &master, &run.codes, c.line.has_project ? project.c_str() : nullptr) == 0;
  if (!valid) posting_error_line(run, run.codes.message);
  // With "NLSUSPACT" "STOP" or "WARN" a code needs its vote-ledger mapping.
  char mapping_message[21] = "";
  // An invalid code skips the mapping check and so gets one error line, not two. Only a result of
  // 3 counts as mapped.
  const bool mapped = !valid || !UsingDA0304() || suspense_mapping_check(code, mapping_message) == 3;
  if (!mapped) posting_error_line(run, posting_text("no_vl_map", code));
  if (!valid || !mapped) {
    // Not an immediate failure: the flag lets the remaining lines be checked and logged, and
    // posting_read_lines returns false at the end.
    run.missing_accounts = true;
    run.batch_total += a.base;
    return;
  }
  nl_posting_work_rec work{};
  fill_work_row(run, c, code, a, work);
  // Counts postings, not work rows: one that is merged into a held row below counts as well.
  if (run.s.discrete_numbers) (master.posting_type[0] == 'G' ? run.group_count : run.sequence_count) += 1;
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", work_key_length, work.work_key);
  nl_posting_work_rec existing{};
  const bool held = ARead(run.work_handle, readmode::exact, key, 1, lockflag::none, &existing, sizeof existing) >= 0;
  // A row already held under the key suppresses the warning, so repeated lines of the same key do
  // not repeat it.
  if (c.line.direct == 'Y' && master.posting_type[0] == 'N' && !held)
    posting_warning_line(run, posting_text("dir_warning", code));
  // Without all three conditions the posting gets a row of its own, even if its key is already
  // held.
  if (run.header.consolidate == 'Y' && master.indicator_124[0] == 'Y' && held) {
    // The held row is changed in place, so its transaction key, dates, rate and extension remain
    // those of its first posting.
    char* t = existing.transaction;
    if (run.vote_routine) {
      put_text(t, nltran_at::reference, run.header.journal_reference, 10);
    } else if (std::strncmp(t + nltran_at::reference, work.transaction + nltran_at::reference, 10) != 0) {
      std::string reference = run.header.journal_reference;
      // Without a journal reference the row's own year and period serve: year 24 and period 05
      // give "2405".
      if (blank(reference)) reference = std::string(t, 2) + std::string(t + 18, 2);
      put_text(t, nltran_at::reference, reference, 10);
    }
    put_text(t, nltran_at::description, run.header.consolidated_text, 20);
    put_text(t, nltran_at::second_reference, "", 16);
    for (int at : {nltran_at::base, nltran_at::base_again}) posting_reading_put_double(t, at, posting_reading_get_double(t, at) + a.base);
    posting_reading_put_double(t, nltran_at::currency_amount, posting_reading_get_double(t, nltran_at::currency_amount) + a.currency);
    for (int at : {nltran_at::account_amount, nltran_at::account_again})
      posting_reading_put_double(t, at, posting_reading_get_double(t, at) + a.account);
    if (ARewrite(run.work_handle, &existing, sizeof existing, 0) < 0) run.error = "work table";
  } else if (AWrite(run.work_handle, &work, sizeof work, 0) < 0) {
    run.error = "work table";
  }
  run.batch_total += a.base;
  if (run.s.report_balance) {
    // With "NLMULTI" each company's amounts balance on their own.
    const std::string company = run.s.multi ? std::string(code).substr(0, std::string(code).find('-')) : "";
    char key[40];
    // The padding fixes the currency at position 16, where posting_balance_currencies cuts it out.
    std::snprintf(key, sizeof key, "%-16.16s%-3.3s", company.c_str(), master.currency);
    run.currency_totals[key] += a.account;
  }
}

bool posting_read_lines(nl_posting_run& run, posting_source& source) {
  char line[posting_line_buffer];
  char next[posting_line_buffer];
  while (posting_line_read(source, line)) {
    // The order in the source is fixed: the detail line, then its EMU line under DA0659, then for
    // origin "PI" its "0838" line. A follow-up line that is absent or of another kind fails the
    // run, as later lines could no longer be matched to their detail line.
    const nl_posting_line detail = parse_detail_line(line);
    if (run.trace) std::fprintf(run.trace, "base is %20.6f\n", detail.base_amount);
    nl_posting_follow_up follow_up;
    if (UsingDA0659()) {
      if (!posting_line_read(source, next) || !is_emu_line(next)) {
        run.error = posting_text("emu_line_missing", detail.code.c_str());
        return false;
      }
      parse_emu_line(next, follow_up);
    }
    if (UsingDA0838Or0789() && detail.origin == "PI") {
      if (!posting_line_read(source, next) || std::strncmp(next, "0838", 4) != 0) {
        run.error = posting_text("0838_line_missing", detail.code.c_str());
        return false;
      }
      parse_0838_line(next, follow_up);
    }
    // Failures such as an unknown currency stop the reading at once, unlike bad accounts.
    if (!read_detail_line(run, detail, follow_up)) return false;
  }
  // Set only after the last line, so that the log names each bad account first.
  if (run.missing_accounts && run.error.empty()) run.error = posting_text("accounts_missing");
  return !run.missing_accounts;
}


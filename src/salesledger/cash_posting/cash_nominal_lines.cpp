// The nominal lines of a sales-ledger cash posting.
#include "src/salesledger/cash_posting/cash_nominal_lines.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/core/output/messages.h"
#include "platform/core/run/files.h"
#include "platform/core/run/run.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/nominal/posting/nl_posting.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/conversion_rate.h"
#include "src/pricing/currency/currency_pairs.h"
#include "src/salesledger/journals/journal_vat_release.h"
#include "src/salesledger/posting_files/posting_line.h"

namespace {

// Turns each cash item into balanced nominal lines and carries them through to the nominal
// posting. Allocation lines come first and leave rounding residues and allocated totals in the
// cash_item_lines; the item-level lines need those sums and so must follow the item's last
// allocation. The finished lines go into the run's summary, which cash_nominal_write reads back by
// type into posting files, to be posted or discarded afterwards. Under DA0659 the global
// current_conversion travels with each line, so functions that change it hold a
// current_conversion_kept to give the caller its own value back.
double cash_lines_round(double value, int decimals) { return vemoround(value, decimals, 0); }

// With "TRANSACTION" a line carries the invoice reference, with "ITEM" the cash item's; any other
// mode has only the batch as reference.
bool by_transaction(const cash_posting& run) { return run.post_mode == "TRANSACTION"; }
bool by_item(const cash_posting& run) { return run.post_mode == "ITEM"; }

// A line of the item: the reference, customer, date and analysis codes
// that "SLCONTPOST" asks for.
sumcurr_values cash_line_of(const cash_posting& run, const slcash_rec& line, const char* kind,
                            const std::string& account, const char* allocation_reference) {
  const sl_journal_common& row = journal_fields(line);
  sumcurr_values v;
  v.line_kind = kind;
  v.year = field_text(line.tail.text_4, 4);
  v.period = field_text(line.tail.text_2, 2);
  v.currency = field_text(row.currency, 3);
  v.account = account;
  v.rate_operator = "/";
  if (by_transaction(run) || by_item(run)) {
    // Lines that belong to no allocation pass a null reference and take the cash item's own, even
    // in transaction mode.
    v.reference = by_transaction(run) && allocation_reference ? field_text(allocation_reference, 10)
                                                              : field_text(row.key + 14, 10);
    v.customer = field_text(row.key + 6, 8);
    v.line_date = field_text(line.tail.text_8, 8);
    for (int k = 0; k < 3; ++k) v.analysis[k] = field_text(row.analysis[k], 10);
  } else {
    // Customer, date and analysis codes stay empty here; cash_detail_line then falls back on the
    // run's cash date for the period date.
    v.reference = run.batch;
  }
  return v;
}

void cash_line_add(cash_item_lines* item, sumcurr_values v, double base, double currency, double rate,
                   const currency_conversion& conversion) {
  v.base_amount = base;
  v.currency_amount = currency;
  v.rate = rate;
  item->lines.push_back(cash_posting_line{std::move(v), conversion});
}

// Under DA0659 the conversion at 1 from the currency to the base one.
currency_conversion cash_unit_conversion(const cash_item_lines& item, const std::string& currency,
                                         const std::string& date) {
  return item.converts ? cash_rate_conversion(currency, 1, "*", date) : currency_conversion{};
}

// An exchange-difference line: in the nominal base currency at rate 1.
void cash_exchange_line(cash_item_lines* item, sumcurr_values v, double amount) {
  v.currency = NLBaseCurr();
  // Built before v is moved away on the next line, because it still needs the currency and date
  // held in v.
  const currency_conversion unit = cash_unit_conversion(*item, v.currency, v.line_date);
  // The amount is already in base currency, so it serves as both base and currency amount.
  cash_line_add(item, std::move(v), amount, amount, 1, unit);
}

std::string cash_discount_account(const cash_item_accounts& accounts, char code) {
  return field_text(code == 'A' ? accounts.record.allowed_discount : accounts.record.unallowed_discount, 16);
}

// Callers pass the difference before the cash sign is applied, so the account is chosen on the
// same footing for receipts and refunds.
std::string cash_exchange_account(const cash_item_accounts& accounts, double amount) {
  return field_text(exchange_difference_account("sl", accounts.record, accounts.extension, amount), 16);
}

// The detail line of a summary entry.
nl_detail_line cash_detail_line(const cash_posting& run, const sumcurr_values& v, const std::string& description) {
  nl_detail_line line;
  line.account = field_text(v.account.c_str(), 16);
  line.reference = field_text(v.reference.c_str(), 10);
  line.date = run.cash_date;
  char text[32];
  std::snprintf(text, sizeof text, "%-8.8s : %-8.8s", v.customer.c_str(), description.c_str());
  // The combined text is 8 + 3 + 8 = 19 characters and fits the 20 allowed; a description used
  // alone is cut at 20.
  line.description = (by_transaction(run) || by_item(run) ? std::string(text) : description).substr(0, 20);
  line.base_amount = v.base_amount;
  line.currency_amount = v.currency_amount;
  line.origin = run.refunds ? "SR" : "SC";
  line.period = field_text(v.period.c_str(), 2);
  // A summary entry without a period is posted in the sales-ledger period of the run.
  if (line.period.empty()) line.period = run.sl_period;
  line.period_from = run.nominal_period;
  line.period_date = v.line_date.empty() ? run.cash_date : v.line_date;
  line.currency = field_text(v.currency.c_str(), 3);
  line.currency_type = SLCurrType();
  line.rate = v.rate;
  line.rate_operator = v.rate_operator.empty() ? "/" : v.rate_operator;
  for (int k = 0; k < 3; ++k) line.analysis[k] = v.analysis[k];
  return line;
}

// The detail line; under DA0659 at the rate of its conversion and followed
// by its " EMU" line.
std::string cash_line_text(const cash_posting& run, nl_detail_line line, const currency_conversion& conversion) {
  if (run.converts) {
    // The rate set by cash_detail_line is replaced, so that the detail line and the EMU line after
    // it state the same conversion.
    line.rate = conversion_rate(&conversion);
    line.rate_operator = std::string(conversion_operator(&conversion)).substr(0, 1);
  }
  std::string text = nl_detail_line_text(line);
  if (run.converts) text += nl_emu_line(conversion);
  return text;
}

}  // namespace

// Gives currency per base: an amount of 120 with a base value of 100 gives 1.2. Both figures must
// be non-zero at 9 decimals, in either pair of fields, which keeps rounding noise out of the
// division. The result is therefore never zero, and callers divide by it without a test; an item
// with neither pair usable counts as 1.
double cash_item_rate(const slitem_rec& item) {
  if (vemoround(item.base_value, 9, 0) != 0 && vemoround(item.amount, 9, 0) != 0) return item.amount / item.base_value;
  if (vemoround(item.original_amount, 9, 0) != 0 && vemoround(item.outstanding_amount, 9, 0) != 0)
    return item.outstanding_amount / item.original_amount;
  return 1;
}

currency_conversion cash_rate_conversion(const std::string& currency, double rate, const char* rate_operator,
                                         const std::string& date) {
  // The conversion is built in the global current_conversion. The return value is copied from it
  // before this guard goes out of scope, so the result survives while the caller's conversion
  // comes back.
  const current_conversion_kept kept;
  const std::string base = trimmed_right(BaseCurr());
  // An empty currency stands for the base currency; cash_letter_close_lines relies on this.
  const std::string source = currency.empty() ? base : currency;
  // Without a pair row the tables fall back on the rate given, which is
  // the conversion wanted.
  [[maybe_unused]] const int built =
      currency_convert_rates(base.c_str(), source.c_str(), rate, rate_operator, 0, "", date.c_str(), "", 0, 0);
  return current_conversion;
}

currency_conversion cash_invoice_conversion(const slitem_rec& item, const std::string& date) {
  const std::string base = trimmed_right(BaseCurr());
  const std::string currency = field_text(item.currency, 3);
  // An invoice in base currency, or with no currency, needs no rate of its own and converts at 1.
  if (currency.empty() || currency == base) return cash_rate_conversion(base, 1, "*", date);
  // The item's rate is currency per base: "/" divides the currency by it,
  // "*" multiplies the currency by its inverse.
  const bool multiply = std::string(currency_pair_operator(base.c_str(), currency.c_str())) == "*";
  const double r = cash_item_rate(item);
  // For an item of 120 against a base of 100, r is 1.2: a "/" pair gets 1.2 and a "*" pair
  // 0.833333333. The sign is dropped, since amount and base value may differ in sign.
  const double rate = std::fabs(vemoround(multiply ? 1 / r : r, 9, 0));
  return cash_rate_conversion(currency, rate, multiply ? "*" : "/", date);
}

// Left unrounded on purpose: the callers subtract the rounded value to collect what rounding
// loses. Without a conversion the item's rate must not be zero.
double cash_unrounded_base(const cash_item_lines& item, double amount) {
  if (!item.converts) return amount / item.rate;
  // A copy, because the item is const and currency_convert takes a pointer it may write through.
  currency_conversion conversion = item.conversion;
  return currency_convert(amount, &conversion, -5);
}

// Until this call an item's lines live only in the item, so one given up earlier leaves the run's
// summary untouched.
void cash_item_lines_add(cash_posting& run, const cash_item_lines& item) {
  const current_conversion_kept kept;
  for (const cash_posting_line& line : item.lines) {
    // The summary keeps the conversion current when an entry is made.
    if (item.converts) current_conversion = line.conversion;
    sumcurr_add(&run.summary, line.values);
  }
}

// Posts one allocation as up to four lines whose base amounts add up to zero. Take 120 allocated
// with 6 discount, an invoice rate of 1.2, a cash rate of 1.25 and a sign of 1. The control
// account gets 120 / 1.2 = 100, the bank -(114 / 1.25) = -91.20 and the discount account -(6 /
// 1.25) = -4.80. The remaining 4 is the exchange difference, posted as -4. A line whose base
// amount rounds to zero is left out.
void cash_allocation_lines(const cash_posting& run, const cash_item_accounts& accounts, const slcash_rec& line,
                           int n, const slitem_rec& invoice, cash_item_lines* item) {
  const sl_journal_common& row = journal_fields(line);
  const int ld = run.local_decimals;
  // The summary holds each amount with the sign opposite to its posting: a
  // receipt credits the control account and debits the bank, a refund the
  // other way.
  const double cash_sign = cash_run_sign(run);
  const double allocated = row.reference_amounts[n], discount = line.tail.entry_amounts[n];
  const char code = line.tail.entry_codes[n][0];
  const double r = cash_item_rate(invoice), rate = item->rate;
  const std::string date = field_text(line.tail.text_8, 8);
  // Under DA0659 the invoice's value is taken through its own conversion,
  // the cash through the cash line's.
  currency_conversion invoice_conversion{};
  if (item->converts) invoice_conversion = cash_invoice_conversion(invoice, date);
  const double base_value =
      cash_lines_round(item->converts ? currency_convert(allocated, &invoice_conversion, -5) : allocated / r, ld);
  double net = cash_unrounded_base(*item, allocated - discount);
  // What rounding drops is kept for the item level. With a rate of 3 and two decimals, an
  // allocation of 10 gives 3.33333, posts 3.33 and leaves 0.00333; three of them add up to 0.01,
  // which cash_item_level_lines posts.
  item->cash_residue += net - cash_lines_round(net, ld);
  net = cash_lines_round(net, ld);
  double discount_base = cash_unrounded_base(*item, discount);
  item->discount_residue += discount_base - cash_lines_round(discount_base, ld);
  discount_base = cash_lines_round(discount_base, ld);
  // Taken from the rounded parts, not the exact ones, so that the four lines balance to the last
  // decimal.
  const double difference = cash_lines_round(base_value - (net + discount_base), ld);
  const char* reference = row.references[n];
  // The old mode posts every allocation on its one control account.
  std::string control = run.normal_mode ? field_text(invoice.control_account, 16) : std::string();
  if (control.empty()) control = field_text(accounts.record.control, 16);
  if (base_value != 0)
    cash_line_add(item, cash_line_of(run, line, "2", control, reference), cash_sign * base_value,
                  cash_lines_round(cash_sign * allocated, item->decimals), r, invoice_conversion);
  if (net != 0)
    cash_line_add(item, cash_line_of(run, line, "1", run.bank_account, reference), -cash_sign * net,
                  -cash_lines_round(cash_sign * (allocated - discount), item->decimals), rate, item->conversion);
  if (discount_base != 0)
    cash_line_add(item, cash_line_of(run, line, "4", cash_discount_account(accounts, code), reference),
                  -cash_sign * discount_base, -cash_lines_round(cash_sign * discount, item->decimals), rate,
                  item->conversion);
  (code == 'A' ? item->discount_allowed : item->discount_other) += discount;
  // Kept in the cash currency and without the discount; the item level subtracts it from the cash
  // amount to find what stays on account.
  item->net_allocated += allocated - discount;
  if (difference != 0)
    cash_exchange_line(item, cash_line_of(run, line, "3", cash_exchange_account(accounts, difference), reference),
                       -cash_sign * difference);
}

// Moves a base value from the control account to the letter account as two lines, -base and +base,
// with no currency and at rate 1. They are appended to the caller's list and not to the summary,
// and a value of zero still yields both lines.
void cash_letter_close_lines(const cash_posting& run, const slcash_rec& line, const char* item_reference,
                             const std::string& control, const std::string& letter_account, double base_value,
                             std::vector<cash_posting_line>* lines) {
  const double base = cash_lines_round(base_value, run.local_decimals);
  currency_conversion unit{};
  if (run.converts) unit = cash_rate_conversion("", 1, "*", field_text(line.tail.text_8, 8));
  for (const auto& [account, amount] : {std::pair{control, -base}, std::pair{letter_account, base}}) {
    sumcurr_values v = cash_line_of(run, line, "2", account, item_reference);
    v.currency.clear();
    v.base_amount = v.currency_amount = amount;
    v.rate = 1;
    lines->push_back(cash_posting_line{std::move(v), unit});
  }
}

// Completes the item once its allocations are done, in three steps: cash left on account, discount
// that no allocation took, and the rounding residues. Each step posts lines that cancel out in
// base.
void cash_item_level_lines(const cash_posting& run, const cash_item_accounts& accounts, const slcash_rec& first_line,
                           cash_item_lines* item) {
  const sl_journal_common& row = journal_fields(first_line);
  const int ld = run.local_decimals;
  const double cash_sign = cash_run_sign(run);
  const std::string control = field_text(accounts.record.control, 16);
  // Cash of 150 with 114 allocated net leaves 36 on account; at a rate of 1.25 that is 28.80 on
  // the control account against the bank.
  const double on_account = row.amounts[cash_line_amount] - item->net_allocated;
  double on_account_base = cash_unrounded_base(*item, on_account);
  item->cash_residue += on_account_base - cash_lines_round(on_account_base, ld);
  on_account_base = cash_lines_round(on_account_base, ld);
  if (on_account_base != 0) {
    // For an item that is not foreign the amount itself is the base amount, so both columns of the
    // line agree.
    const double base = item->foreign ? cash_sign * on_account_base : cash_sign * on_account;
    cash_line_add(item, cash_line_of(run, first_line, "2", control, nullptr), base, cash_sign * on_account,
                  item->rate, item->conversion);
    cash_line_add(item, cash_line_of(run, first_line, "1", run.bank_account, nullptr), -base, -cash_sign * on_account,
                  item->rate, item->conversion);
  }
  // The discount accounts were already charged per allocation, so only the part of the item's
  // discount beyond those goes out here, always as allowed discount.
  const double unallocated_discount =
      row.amounts[cash_line_discount] - (item->discount_allowed + item->discount_other);
  const double unallocated_base = cash_lines_round(cash_unrounded_base(*item, unallocated_discount), ld);
  if (unallocated_base != 0) {
    const double currency = cash_lines_round(cash_sign * unallocated_discount, item->decimals);
    cash_line_add(item, cash_line_of(run, first_line, "2", control, nullptr), cash_sign * unallocated_base, currency,
                  item->rate, item->conversion);
    cash_line_add(item, cash_line_of(run, first_line, "4", cash_discount_account(accounts, 'A'), nullptr),
                  -cash_sign * unallocated_base, -currency, item->rate, item->conversion);
  }
  const double r1 = cash_lines_round(item->cash_residue, ld), r2 = cash_lines_round(item->discount_residue, ld);
  // Residues that round to nothing, or cancel out like 0.01 and -0.01, post no lines.
  if (cash_lines_round(r1 + r2, ld) == 0) return;
  // The residues are base amounts: at 1 in the item's currency.
  const currency_conversion unit =
      cash_unit_conversion(*item, field_text(row.currency, 3), field_text(first_line.tail.text_8, 8));
  // The currency amount is 0, since only the base side was off. With residues of 0.01 for cash and
  // 0 for discount and a sign of 1, the bank gets -0.01 and the exchange account 0.01.
  cash_line_add(item, cash_line_of(run, first_line, "1", run.bank_account, nullptr),
                -cash_lines_round(cash_sign * r1, ld), 0, 1, unit);
  if (r2 != 0)
    cash_line_add(item, cash_line_of(run, first_line, "4", cash_discount_account(accounts, 'A'), nullptr),
                  -cash_lines_round(cash_sign * r2, ld), 0, 1, unit);
  cash_exchange_line(item, cash_line_of(run, first_line, "3", cash_exchange_account(accounts, r1 + r2), nullptr),
                     cash_lines_round(cash_sign * (r1 + r2), ld));
}

namespace {

// The old mode: every line in one file "sln<n>.t" on "SLPERIOD" and
// today, the header naming the batch.
bool cash_nominal_write_single(cash_posting& run, const std::string& header_text, const std::string& description) {
  char name[16];
  std::snprintf(name, sizeof name, "sln%d.t", uniqueno());
  std::FILE* file = topen(name, "w", 0);
  if (!file) {
    list_free(&run.summary);
    return false;
  }
  // If these are strings the comparison is by text, which orders periods only at equal width: "09"
  // sorts before "10", but "9" after it.
  const char kind = run.nominal_period > run.sl_period ? 'N' : ' ';
  std::fputs(nl_header_line(run.batch.c_str(), Getsysdate(), header_text.c_str(), kind, run.group_number.c_str(), false).c_str(),
             file);
  // The summary keeps no accounts in this mode: each type has its own.
  const std::pair<const char*, const std::string*> types[] = {
      {"2", &run.old_control}, {"1", &run.bank_account}, {"4", &run.old_discount}, {"3", &run.old_exchange}};
  for (const auto& [type, account] : types) {
    sumcurr_values v;
    // The summary is read from its start once per type, which groups the file by type whatever
    // order the entries have.
    for (bool first = true; sumcurr_next(&run.summary, first, &v, ""); first = false) {
      if (v.line_kind != type) continue;
      nl_detail_line line = cash_detail_line(run, v, description);
      line.account = *account;
      line.reference = run.batch;
      line.period = run.sl_period;
      line.period_date = Getsysdate();
      // The summary made the entry's conversion current.
      std::fputs(cash_line_text(run, line, current_conversion).c_str(), file);
    }
  }
  // Set before the close, so that after a failed close cash_nominal_discard knows which file to
  // remove.
  run.nominal_single = name;
  const bool written = nl_posting_file_close(file, name);
  list_free(&run.summary);
  return written;
}

}  // namespace

bool cash_nominal_write(cash_posting& run) {
  // Reading the summary back makes each entry's conversion current.
  const current_conversion_kept kept;
  // A number the run already has is kept, so that files sharing it stay in one group; a new one is
  // drawn only when there is none.
  if (run.group_number.empty()) run.group_number = NextNLGroupNo("sl");
  char base[16];
  std::snprintf(base, sizeof base, "sln%05d", uniqueno());
  const std::string header_text = std::string(fmsg("sl_period", run.sl_period.c_str(), 0)).substr(0, 14);
  // Two headers are prepared, and nl_period_file_open receives both: this one with a blank kind,
  // the next with 'N'.
  const std::string current = nl_header_line(run.batch.c_str(), Getsysdate(), header_text.c_str(), ' ',
                                             run.group_number.c_str(), false);
  const std::string next = nl_header_line(run.batch.c_str(), Getsysdate(), header_text.c_str(), 'N',
                                          run.group_number.c_str(), false);
  const std::string description = fmsg("cash_post", 0);
  if (!run.normal_mode) {
    const bool written = cash_nominal_write_single(run, header_text, description);
    if (!written) cash_nominal_discard(run);
    return written;
  }
  nl_period_files& files = run.nominal_files;
  nl_period_files_init(&files);
  bool written = true;
  // The lines by type: control, bank, discount, then exchange differences.
  for (const char* kind : {"2", "1", "4", "3"}) {
    sumcurr_values v;
    // After a failed open the flag ends this loop and also keeps the remaining types from
    // starting.
    for (bool first = true; written && sumcurr_next(&run.summary, first, &v, run.post_mode.c_str()); first = false) {
      if (v.line_kind != kind) continue;
      const nl_detail_line line = cash_detail_line(run, v, description);
      std::string year = field_text(v.year.c_str(), 4);
      // An entry without a year belongs to the sales-ledger year of the run.
      if (year.empty()) year = run.sl_year;
      int index = 0, year_kind = 0;
      // The call fills index and year_kind, which tell nl_period_line_write below the file that
      // takes this line.
      if (nl_period_file_open(run.nominal_year.c_str(), year.c_str(), line.period.c_str(), current.c_str(),
                              next.c_str(), &files, &index, &year_kind, base) < 0) {
        written = false;
        break;
      }
      // The conversion must be used before the next sumcurr_next, which makes that of the
      // following entry current.
      nl_period_line_write(&files, year_kind, index, cash_line_text(run, line, current_conversion));
    }
  }
  // The VAT the paid items released, last.
  vat_nominal_line entry{};
  // Skipped when an earlier line failed or the release keeps no VAT registers; "F" reads the first
  // entry and "N" the ones after it.
  for (int found = written && run.vat_release.vat_registers ? list_read(&run.vat_lines, "F", 0, nullptr, &entry) : 0;
       found; found = list_read(&run.vat_lines, "N", 0, nullptr, &entry)) {
    const vat_line_key key = vat_line_key_of(entry);
    sumcurr_values v;
    v.account = key.account;
    v.reference = key.reference;
    v.base_amount = entry.base_amount;
    v.currency_amount = entry.tran_amount;
    v.period = key.period;
    v.year = key.year;
    v.line_date = field_text(entry.date, 8);
    v.currency = key.currency;
    v.rate = entry.rate;
    v.rate_operator = field_text(entry.rate_operator, 1);
    const nl_detail_line line = cash_detail_line(run, v, description);
    currency_conversion conversion{};
    // These entries do not come from the summary, so their conversion is built here from the
    // stored rate. A rate of 0 counts as 1, and an operator other than "/" is taken as "*".
    if (run.converts) conversion = cash_rate_conversion(key.currency, entry.rate == 0 ? 1 : entry.rate,
                                      v.rate_operator == "/" ? "/" : "*", v.line_date);
    const std::string year = key.year.empty() ? run.sl_year : key.year;
    int index = 0, year_kind = 0;
    if (nl_period_file_open(run.nominal_year.c_str(), year.c_str(), line.period.c_str(), current.c_str(),
                            next.c_str(), &files, &index, &year_kind, base) < 0) {
      written = false;
      break;
    }
    nl_period_line_write(&files, year_kind, index, cash_line_text(run, line, conversion));
  }
  // The summary is used up whether the writing worked or not, so this run cannot write its lines a
  // second time.
  list_free(&run.summary);
  // The files are closed even after a failure, and before the discard removes them; a failed close
  // also counts as a failed write.
  if (!nl_period_files_close(&files)) written = false;
  if (!written) cash_nominal_discard(run);
  return written;
}

bool cash_nominal_post(cash_posting& run) {
  // The posting reads each line's conversion: the caller's stays as it was.
  const current_conversion_kept kept;
  // The two posting calls signal success in opposite ways: nl_post_batch with 0,
  // nl_period_files_post with a value other than 0.
  if (!run.normal_mode) return nl_post_batch(run.nominal_single.c_str(), "") == 0;
  return nl_period_files_post(&run.nominal_files, "", nl_post_batch) != 0;
}

void cash_nominal_discard(cash_posting& run) {
  nl_period_files_discard(&run.nominal_files);
  if (!run.nominal_single.empty()) _unlink(run.nominal_single.c_str());
  // With the name cleared, a second discard does not try to remove the single file again.
  run.nominal_single.clear();
}

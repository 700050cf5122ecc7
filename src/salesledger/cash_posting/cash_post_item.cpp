// Posting one cash item of a sales-ledger cash batch.
#include "src/salesledger/cash_posting/cash_post_item.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_pairs.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/salesledger/cash_posting/cash_book_file.h"
#include "src/salesledger/cash_posting/cash_nominal_lines.h"
#include "src/salesledger/cash_posting/cash_refund_documents.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/journals/journal_items.h"
#include "src/salesledger/journals/journal_vat_release.h"
#include "src/salesledger/journals/journal_xref.h"
#include "src/salesledger/journals/letter_items.h"
#include "src/salesledger/tables/slcash_extension.h"
#include "src/salesledger/upper_calls.h"

namespace {

constexpr int cash_item_instance = 2;
// The item's field 302: the reference kept from the one invoice it pays.
constexpr int cash_item_kept_reference_at = 302;
constexpr int cash_item_kept_reference_length = 11;

// What one check of the item came to.
enum class cash_verdict { post, refused, failed };

bool cash_item_blank(const char* text) { return text[0] == '\0' || text[0] == ' '; }
bool cash_item_missing() { return *Geterrcode() == -2 || *Geterrcode() == -4; }

template <std::size_t N>
void cash_put(char (&to)[N], const char* from, std::size_t width = N - 1) {
  std::snprintf(to, N, "%.*s", static_cast<int>(width < N - 1 ? width : N - 1), from);
}

// The key of a companion item: the reference's first 8 characters without
// their trailing blanks, and the suffix.
std::string cash_companion_key(const sl_journal_common& row, const char* suffix) {
  const std::string reference = trimmed_right(std::string(row.key + 14, 8));
  return journal_item_key(row.key + 6, (reference + suffix).c_str());
}

// The item's lines, the first (held under lock) first.
bool cash_item_lines_read(const cash_posting& run, const slcash_rec& first, std::vector<slcash_rec>* lines) {
  lines->push_back(first);
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", static_cast<int>(sizeof first.common.key), first.common.key);
  slcash_rec line{};
  int status;
  while ((status = slcash_AReadN(run.cash, key, 0, &line, nullptr, run.slrefd)) >= 0 &&
         std::strncmp(line.common.key, first.common.key, cash_item_key_length) == 0)
    lines->push_back(line);
  return status >= 0 || status == -4 || status == -2;
}

// The item is new under its key and those of its discount and exchange
// difference.
cash_verdict cash_item_new(cash_posting& run, const sl_journal_common& row) {
  for (std::string key : {journal_item_key(row.key + 6, row.key + 14), cash_companion_key(row, "/D"),
                          cash_companion_key(row, "/E")}) {
    slitem_rec item{};
    if (FileRead(slitem_file_no, cash_item_instance, "D", 1, key.data(), 0, &item, 0)) {
      ++run.totals.errors;
      const std::string reference = field_text(row.key + 14, 10), customer = field_text(row.key + 6, 8);
      sl_posting_log("duplicate", "invoice_duplicate", reference.c_str(), "customer_duplicate", customer.c_str());
      return cash_verdict::refused;
    }
    if (!cash_item_missing()) return cash_verdict::failed;
  }
  return cash_verdict::post;
}

// The customer's control accounts, each in the batch's company.
cash_verdict cash_item_controls(cash_posting& run, const slcash_rec& first, cash_item_accounts* accounts) {
  if (!run.normal_mode) {
    cash_put(accounts->record.control, run.old_control.c_str(), 16);
    cash_put(accounts->record.allowed_discount, run.old_discount.c_str(), 16);
    cash_put(accounts->record.unallowed_discount, run.old_discount.c_str(), 16);
    cash_put(accounts->record.exchange_difference, run.old_exchange.c_str(), 16);
    return cash_verdict::post;
  }
  const sl_journal_common& row = journal_fields(first);
  const std::string code = field_text(first.tail.code, 3), currency = field_text(row.currency, 3);
  if (!customer_control_accounts("R", "", code.c_str(), currency.c_str(), &accounts->record, &accounts->extension,
                                 FileHandle(cecont_file, 1), "")) {
    if (UsingDA0331()) {
      ++run.totals.errors;
      sl_posting_log_on("sys_form3", "controls_missing", "customer_number", field_text(row.key + 6, 8).c_str(),
                        "cash_item", field_text(row.key + 14, 10).c_str());
    } else {
      printlog(fmsg("control_err", code.c_str(), currency.c_str(), 0), 0);
    }
    return cash_verdict::refused;
  }
  const int master = FileHandle(nlmast_file, 1);
  const char* flag = run.multi_company ? "YES" : "NO";
  char bank[17];
  cash_put(bank, run.bank_account.c_str());
  // With DA0331 an exchange difference posts to the gain or the loss
  // account of the set, which go into the batch's company as the others do.
  const bool gains_and_losses = UsingDA0331() != 0;
  for (char* account : {bank, accounts->record.control, accounts->record.allowed_discount,
                        accounts->record.unallowed_discount,
                        gains_and_losses ? accounts->extension.accounts[2] : accounts->record.exchange_difference,
                        gains_and_losses ? accounts->extension.accounts[3] : nullptr}) {
    if (!account || account[0] == '\0' || multi_company_code_check(master, "YES", account, run.batch[2], flag))
      continue;
    ++run.totals.errors;
    return cash_verdict::refused;
  }
  return cash_verdict::post;
}

bool cash_letter_item(const cash_posting& run, const slitem_rec& item) {
  return letter_item(run.cash_management, item);
}

// Whether what the cash item takes off a letter item pays it off.
bool cash_letter_paid_off(const cash_posting& run, const slitem_rec& item, double taken, int decimals,
                          bool foreign) {
  if (!cash_letter_item(run, item)) return false;
  return foreign ? vemoround(item.outstanding_amount - taken, decimals, 0) == 0
                 : vemoround(item.original_amount - taken, run.local_decimals, 0) == 0;
}

// A letter item paid off needs its letter on file and a letter account to
// close it into.
cash_verdict cash_letter_closable(cash_posting& run, const slcash_rec& line, const slitem_rec& item) {
  const char* refusal = nullptr;
  const int closable = letter_item_closable(line, item, &refusal);
  if (closable < 0) return cash_verdict::failed;
  if (closable > 0) return cash_verdict::post;
  const sl_journal_common& row = journal_fields(line);
  ++run.totals.errors;
  sl_posting_log("refused", "refusal",
                 fmsg(refusal, field_text(row.key + 14, 10).c_str(), field_text(item.reference, 10).c_str(), 0));
  return cash_verdict::refused;
}

// Every allocation names an open item with as much outstanding.
cash_verdict cash_allocations_check(cash_posting& run, const std::vector<slcash_rec>& lines, int decimals,
                                    bool foreign) {
  std::map<std::string, double> taken;  // by item, over all the lines
  for (const slcash_rec& line : lines) {
    const sl_journal_common& row = journal_fields(line);
    const std::string customer = field_text(row.key + 6, 8);
    for (int n = 1; n <= journal_items_per_row; ++n) {
      if (cash_item_blank(row.references[n])) continue;
      std::string key = journal_item_key(row.key + 6, row.references[n]);
      slitem_rec item{};
      if (!FileRead(slitem_file_no, cash_item_instance, "D", 1, key.data(), 0, &item, 0) &&
          !cash_item_missing())
        return cash_verdict::failed;
      if (cash_item_missing() || item.open_indicator[0] == 'C') {
        ++run.totals.errors;
        const std::string number = field_text(row.references[n], 10);
        sl_posting_log("no_open_item", "customer_no_open", customer.c_str(), "item_no_open", number.c_str());
        return cash_verdict::refused;
      }
      const double outstanding = foreign ? vemoround(item.outstanding_amount, decimals, 0)
                                         : vemoround(item.original_amount, run.local_decimals, 0);
      // A refund's allocations are what it pays out: they raise what a
      // credit item has outstanding towards zero.
      const double allocated = cash_run_sign(run) * row.reference_amounts[n];
      if ((outstanding > 0 && allocated > outstanding) || (outstanding < 0 && allocated < outstanding)) {
        ++run.totals.errors;
        const std::string number = field_text(row.key + 14, 10);
        sl_posting_log("amount_exceeded", "customer_num", customer.c_str(), "item_num", number.c_str());
        return cash_verdict::refused;
      }
      if (cash_letter_paid_off(run, item, taken[key] += allocated, decimals, foreign)) {
        const cash_verdict letter = cash_letter_closable(run, line, item);
        if (letter != cash_verdict::post) return letter;
      }
    }
  }
  return cash_verdict::post;
}

// The VAT that one cash item's payments release, by VAT code.
class cash_released_vat {
 public:
  cash_released_vat() { vat_posting_list_by_code_create(&list_); }
  ~cash_released_vat() { list_free(&list_); }
  cash_released_vat(const cash_released_vat&) = delete;
  cash_released_vat& operator=(const cash_released_vat&) = delete;
  LinkedList* get() { return &list_; }

 private:
  LinkedList list_{};
};

// With VAT registers the deferred VAT of the items the cash item pays is
// released by what it takes off each, in the item's own sign (a refund
// raises a credit item); a register that takes no protocol number refuses
// the item.
cash_verdict cash_vat_release(cash_posting& run, const std::vector<slcash_rec>& lines, cash_released_vat* released) {
  if (!run.vat_release.vat_registers) return cash_verdict::post;
  std::vector<slcash_rec> moved = lines;
  for (slcash_rec& line : moved) {
    sl_journal_common& fields = journal_fields(line);
    for (std::size_t i = 0; i < sizeof fields.reference_amounts / sizeof(double); ++i)
      fields.reference_amounts[i] *= cash_run_sign(run);
  }
  const journal_vat_outcome outcome = journal_vat_release(run.vat_release, moved, released->get());
  if (outcome == journal_vat_outcome::failed) return cash_verdict::failed;
  if (outcome == journal_vat_outcome::refused) {
    ++run.totals.errors;
    return cash_verdict::refused;
  }
  return cash_verdict::post;
}

// The posting lines of the item, from its allocations and as a whole.
bool cash_item_posting_lines(const cash_posting& run, const cash_item_accounts& accounts,
                             const std::vector<slcash_rec>& lines, cash_item_lines* item) {
  for (const slcash_rec& line : lines) {
    const sl_journal_common& row = journal_fields(line);
    for (int n = 1; n <= journal_items_per_row; ++n) {
      if (cash_item_blank(row.references[n])) continue;
      std::string key = journal_item_key(row.key + 6, row.references[n]);
      slitem_rec invoice{};
      if (!FileRead(slitem_file_no, cash_item_instance, "D", 1, key.data(), 0, &invoice, 0)) return false;
      cash_allocation_lines(run, accounts, line, n, invoice, item);
    }
  }
  cash_item_level_lines(run, accounts, lines.front(), item);
  return true;
}

double cash_base(const cash_item_lines& item, double amount, int local_decimals) {
  return item.foreign ? vemoround(cash_unrounded_base(item, amount), local_decimals, 0) : amount;
}

// Under DA0659 the cash line's conversion: at 1 in the base currency, in
// another at the exchange rate of its currency for the line's period and
// date. A currency without a usable rate refuses the item.
cash_verdict cash_line_conversion(cash_posting& run, const slcash_rec& first, cash_item_lines* amounts) {
  const sl_journal_common& row = journal_fields(first);
  std::string date = field_text(first.tail.text_8, 8);
  if (date.empty()) date = field_text(row.date, 8);
  if (!amounts->foreign) {
    amounts->conversion = cash_rate_conversion("", 1, "*", date);
    return cash_verdict::post;
  }
  const std::string currency = field_text(row.currency, 3);
  std::string period = field_text(first.tail.text_2, 2);
  if (period.empty()) period = run.sl_period;
  std::string year = field_text(first.tail.text_4, 4);
  if (year.empty()) year = field_text(run.sl_year.c_str(), 4);
  if (year.size() > 2) year = year.substr(year.size() - 2);
  // The rate table's block is the run's: it is put back after the read.
  const exchange_rate_block kept = current_rate;
  const int found =
      exchange_rate_read(BaseCurr(), year.c_str(), currency.c_str(), SLCurrType(), period.c_str(), date.c_str(), "");
  const double rate = current_rate.rate;
  const char rate_operator = current_rate.currency_operator[0];
  current_rate = kept;
  if ((found != 0 && found != -2) || !(rate > 0)) {
    ++run.totals.errors;
    sl_posting_log("refused", "refusal",
                   fmsg("no_cash_rate", currency.c_str(), period.c_str(), field_text(row.key + 14, 10).c_str(), 0));
    return cash_verdict::refused;
  }
  amounts->conversion = cash_rate_conversion(currency, rate, rate_operator == '/' ? "/" : "*", date);
  return cash_verdict::post;
}

// The fields every new item of the cash item shares.
slitem_rec cash_item_common(cash_posting& run, const slcash_rec& first, const std::string& control_account) {
  const sl_journal_common& row = journal_fields(first);
  slitem_rec item{};
  cash_put(item.item_reference, row.narrative, 11);
  cash_put(item.invoice_date, row.date, 8);
  cash_put(item.due_date, row.date, 8);
  cash_put(item.flag_98, " ");
  cash_put(item.currency, row.currency, 3);
  for (int k = 0; k < 3; ++k) cash_put(item.analysis[k], row.analysis[k], 10);
  cash_put(item.entry_user, row.user, 10);
  cash_put(item.entry_date, row.entry_date, 8);
  cash_put(item.entry_time, row.entry_time, 8);
  item.entry_flag = row.last;
  std::memcpy(item.customer, row.key + 6, sizeof item.customer);
  std::snprintf(item.day_number, sizeof item.day_number, "%8ld", datchk(field_text(row.date, 8).c_str()));
  if (run.group_number.empty()) run.group_number = NextNLGroupNo("sl");
  cash_put(item.group_number, run.group_number.c_str());
  cash_put(item.text_324, first.tail.code, 3);
  cash_put(item.posting_date, first.tail.text_8, 8);
  cash_put(item.period, first.tail.text_2, 2);
  cash_put(item.year, first.tail.text_4, 4);
  cash_put(item.control_account, control_account.c_str(), 16);
  return item;
}

bool cash_item_write(const cash_posting& run, slitem_rec* item, const std::string& key, const char* type,
                     bool closed) {
  std::memcpy(item->account, key.data(), std::min(key.size(), sizeof item->account + sizeof item->reference));
  cash_put(item->item_type, type);
  cash_put(item->open_indicator, closed ? "C" : "O");
  slitem_xstruct extension{};
  if (closed && run.closing_dates) cash_put(extension.date_closed, item->invoice_date, 8);
  // A cash item defers no VAT.
  if (run.vat_release.vat_registers) cash_put(extension.vat_basis, "N");
  // Under DA0659 the item keeps the rate of its amounts, and whether its
  // currency's rate is fixed, as a journal's item does.
  if (run.converts) {
    const std::string base = trimmed_right(BaseCurr());
    const std::string fixed = currency_pair_fixed(base.c_str(), field_text(item->currency, 3).c_str(),
                                                  field_text(item->posting_date, 8).c_str());
    cash_put(item->fixed_rate, fixed == "Y" ? "F" : "");
    item_rate_operator(*item, &extension, base.c_str());
  }
  FXSelect(slitem_file_no, -1);
  return FileWritex(slitem_file_no, cash_item_instance, -1, item, &extension, 1, 0, 0) != 0;
}

// The cash item and its companions; the cross-references of its lines.
bool cash_items_write(cash_posting& run, const std::vector<slcash_rec>& lines, const cash_item_lines& amounts,
                      const std::string& control_account, const slitem_rec* single_invoice) {
  const slcash_rec& first = lines.front();
  const sl_journal_common& row = journal_fields(first);
  const int ld = run.local_decimals;
  // A receipt is owed to the customer: its items are negative; a refund's
  // positive.
  const double sign = -cash_run_sign(run);
  slitem_rec cash = cash_item_common(run, first, control_account);
  const double unallocated = vemoround(row.amounts[cash_line_unallocated], amounts.decimals, 0);
  cash.amount = sign * row.amounts[cash_line_amount];
  cash.base_value = sign * cash_base(amounts, row.amounts[cash_line_amount], ld);
  cash.outstanding_amount = sign * unallocated;
  cash.original_amount = sign * cash_base(amounts, unallocated, ld);
  if (single_invoice)
    std::memcpy(reinterpret_cast<char*>(&cash) + cash_item_kept_reference_at,
                reinterpret_cast<const char*>(single_invoice) + cash_item_kept_reference_at,
                cash_item_kept_reference_length);
  if (!cash_item_write(run, &cash, journal_item_key(row.key + 6, row.key + 14), run.refunds ? "REF" : "CSH",
                       unallocated == 0)) return false;
  const double discount = vemoround(row.amounts[cash_line_discount], amounts.decimals, 0);
  if (discount != 0) {
    slitem_rec item = cash_item_common(run, first, control_account);
    item.amount = sign * discount;
    item.base_value = sign * cash_base(amounts, discount, ld);
    if (!cash_item_write(run, &item, cash_companion_key(row, "/D"), "DSC", true)) return false;
  }
  const double difference = vemoround(row.amounts[cash_line_exchange], ld, 0);
  if (difference != 0) {
    slitem_rec item = cash_item_common(run, first, control_account);
    item.base_value = sign * difference;
    if (!cash_item_write(run, &item, cash_companion_key(row, "/E"), "EXD", true)) return false;
  }
  char key[sizeof first.common.key + 1];
  std::snprintf(key, sizeof key, "%.*s", static_cast<int>(sizeof first.common.key), first.common.key);
  return journal_xref_write(run.cash, key) != 0;
}

// The invoice item read for update, waited on within the lock bound while
// another user holds it: the batch's transaction is open, so no operator
// is asked; a row still held then fails the batch.
bool cash_invoice_locked(char* key, slitem_rec* item, slitem_xstruct* extension) {
  LockWait wait(std::string("sales-ledger item ") + key);
  for (;;) {
    FXSelect(slitem_file_no, -1);
    if (FileReadx(slitem_file_no, cash_item_instance, -1, "D", 1, key, 1, item, extension, 0, 0, 0)) return true;
    if (*Geterrcode() != -8 || !wait.again()) return false;
  }
}

// A letter item paid off closes its letter into the letter account; with
// nominal posting its base value moves from the item's control account to
// the letter account.
bool cash_letter_settle(const cash_posting& run, const slcash_rec& line, const std::string& item_control,
                        slitem_rec* item, cash_item_lines* amounts) {
  std::string letter_account;
  std::string control = field_text(item->control_account, 16);
  if (control.empty()) control = item_control;
  if (!letter_item_account(line, *item, &letter_account) ||
      salesledger_upper_calls().letter_close(item->reference, control.c_str(), letter_account.c_str()) != 1)
    return false;
  cash_put(item->open_indicator, "C");
  item->clearing_flag = 'C';
  if (run.nominal && run.normal_mode)
    cash_letter_close_lines(run, line, item->reference, control, letter_account, item->base_value, &amounts->lines);
  return true;
}

// Allocation n taken off its invoice item: a foreign item keeps its base
// in proportion to its currency; closed at nothing outstanding.
bool cash_invoice_settle(const cash_posting& run, const slcash_rec& line, int n, const std::string& control,
                         cash_item_lines* amounts) {
  const sl_journal_common& row = journal_fields(line);
  std::string key = journal_item_key(row.key + 6, row.references[n]);
  slitem_rec item{};
  slitem_xstruct extension{};
  if (!cash_invoice_locked(key.data(), &item, &extension)) return false;
  const double allocated = cash_run_sign(run) * row.reference_amounts[n];
  if (amounts->foreign) {
    item.outstanding_amount = vemoround(item.outstanding_amount - allocated, amounts->decimals, 0);
    if (item.amount != 0)
      item.original_amount = vemoround(item.outstanding_amount / item.amount * item.base_value, run.local_decimals, 0);
  } else {
    // A base-currency item keeps its two outstanding amounts equal.
    item.original_amount = vemoround(item.original_amount - allocated, run.local_decimals, 0);
    item.outstanding_amount = item.original_amount;
  }
  const double left = amounts->foreign ? item.outstanding_amount : item.original_amount;
  cash_put(item.open_indicator, left == 0 ? "C" : "O");
  if (left == 0 && run.closing_dates) cash_put(extension.date_closed, row.date, 8);
  if (left == 0 && cash_letter_item(run, item) && !cash_letter_settle(run, line, control, &item, amounts))
    return false;
  cash_put(item.flag_98, " ");
  // A receipt moves the item's letter instalments as a receipt journal does
  // (a failed instalment row fails the batch's transaction).
  if (run.letter_instalments && !run.refunds && salesledger_upper_calls().document_has_instalments(key.c_str(), 'R')) {
    const double base = amounts->foreign && item.amount != 0 ? allocated * item.base_value / item.amount : allocated;
    salesledger_upper_calls().allocate_journal_to_instalments(key.c_str(), base, run.local_decimals, "RJ", allocated,
                                                              field_text(item.currency, sizeof item.currency).c_str());
  }
  if (left == 0 && !item_invoice_extension_remove(run.invoice_extension, item)) return false;
  FXSelect(slitem_file_no, -1);
  return FileRewritex(slitem_file_no, cash_item_instance, -1, &item, &extension, nullptr, 0, 0) != 0;
}

// The settled invoice items, then every line posted with its control
// account.
bool cash_lines_settle(const cash_posting& run, std::vector<slcash_rec>& lines, cash_item_lines* amounts,
                       const std::string& control_account) {
  for (slcash_rec& line : lines) {
    sl_journal_common& row = journal_fields(line);
    for (int n = 1; n <= journal_items_per_row; ++n)
      if (!cash_item_blank(row.references[n]) && !cash_invoice_settle(run, line, n, control_account, amounts)) return false;
    char key[121];
    std::snprintf(key, sizeof key, "%.*s", static_cast<int>(sizeof row.key), row.key);
    slcash_rec stored{};
    if (slcash_AReadD(run.cash, key, 1, &stored, nullptr, run.slrefd) < 0) return false;
    // A refund's document number goes with it.
    std::memcpy(journal_fields(stored).narrative, row.narrative, sizeof row.narrative);
    journal_fields(stored).posted[0] = 'Y';
    journal_fields(stored).posted[1] = '\0';
    cash_put(stored.tail.closing_text, control_account.c_str(), 16);
    if (slcash_ARewrite(run.cash, &stored, nullptr, run.slrefd) < 0) return false;
  }
  return true;
}

// The item's control account: the first paid invoice item's that has one,
// else the customer's.
std::string cash_control_account(const std::vector<slcash_rec>& lines, const cash_item_accounts& accounts,
                                 const slitem_rec** single_invoice, std::vector<slitem_rec>* paid) {
  std::string control;
  for (const slcash_rec& line : lines) {
    const sl_journal_common& row = journal_fields(line);
    for (int n = 1; n <= journal_items_per_row; ++n) {
      if (cash_item_blank(row.references[n])) continue;
      std::string key = journal_item_key(row.key + 6, row.references[n]);
      slitem_rec item{};
      if (FileRead(slitem_file_no, cash_item_instance, "D", 1, key.data(), 0, &item, 0)) paid->push_back(item);
      if (control.empty()) control = field_text(item.control_account, 16);
    }
  }
  *single_invoice = paid->size() == 1 ? &paid->front() : nullptr;
  return control.empty() ? field_text(accounts.record.control, 16) : control;
}

void cash_item_totals(cash_posting& run, const sl_journal_common& row, const cash_item_lines& amounts) {
  const int ld = run.local_decimals;
  run.totals.cash += cash_base(amounts, row.amounts[cash_line_amount], ld);
  run.totals.cash_currency += row.amounts[cash_line_amount];
  run.totals.discount += cash_base(amounts, row.amounts[cash_line_discount], ld);
  run.totals.exchange_difference += row.amounts[cash_line_exchange];
  ++run.totals.posted;
}

// Checks and posts the item whose first line is held: 1 posted, 0 refused,
// -1 storage failed.
int cash_item_checked_post(cash_posting& run, const slcash_rec& first) {
  const sl_journal_common& row = journal_fields(first);
  slcust_rec customer{};
  const CustomerRead read = run.normal_mode ? read_customer_on_instance(cash_item_instance, row.key + 6, &customer)
                                            : CustomerRead::found;
  if (read == CustomerRead::failed) return -1;
  if (read == CustomerRead::missing) {
    printlog(fmsg("cust_err", field_text(row.key + 6, 8).c_str(), 0), 0);
    return 0;
  }
  ++run.totals.records;
  // A refund by cheque or payment order needs a document of the kind the
  // batch prints and numbers: another waits, counted, for its own batch.
  if (!cash_refund_type_posted(run, row.blank_104[0])) {
    ++run.totals.errors;
    const char type[2] = {row.blank_104[0], '\0'};
    sl_posting_log("refused", "refusal",
                   fmsg("refund_type_not_posted", field_text(row.key + 14, 10).c_str(), type, 0));
    return 0;
  }
  const cash_verdict fresh = cash_item_new(run, row);
  if (fresh != cash_verdict::post) return fresh == cash_verdict::failed ? -1 : 0;
  cash_item_lines amounts;
  const std::string currency = field_text(row.currency, 3);
  amounts.foreign = !currency.empty();
  amounts.decimals = amounts.foreign ? currency_decimals(currency.c_str()) : run.local_decimals;
  amounts.rate = vemoround(row.amounts[cash_line_rate], 9, 0) == 0 ? 1 : row.amounts[cash_line_rate];
  amounts.converts = run.converts;
  if (amounts.converts && cash_line_conversion(run, first, &amounts) != cash_verdict::post) return 0;
  cash_item_accounts accounts;
  if (run.nominal) {
    const cash_verdict controls = cash_item_controls(run, first, &accounts);
    if (controls != cash_verdict::post) return 0;
  }
  std::vector<slcash_rec> lines;
  if (!cash_item_lines_read(run, first, &lines)) return -1;
  const cash_verdict allocations = cash_allocations_check(run, lines, amounts.decimals, amounts.foreign);
  if (allocations != cash_verdict::post) return allocations == cash_verdict::failed ? -1 : 0;
  cash_released_vat released;
  const cash_verdict vat = cash_vat_release(run, lines, &released);
  if (vat != cash_verdict::post) return vat == cash_verdict::failed ? -1 : 0;
  if (run.nominal && !cash_item_posting_lines(run, accounts, lines, &amounts)) return -1;
  std::vector<slitem_rec> paid;
  const slitem_rec* single_invoice = nullptr;
  const std::string control = cash_control_account(lines, accounts, &single_invoice, &paid);
  if (!cash_refund_number(run, lines) || !cash_refund_document(run, lines, amounts.decimals)) return -1;
  if (!cash_items_write(run, lines, amounts, control, single_invoice)) return -1;
  cash_item_totals(run, row, amounts);
  if (run.cash_book)
    cash_book_item_line(run, lines.front(),
                        cash_base(amounts, row.amounts[cash_line_amount], run.local_decimals), run.cash_book);
  if (!cash_lines_settle(run, lines, &amounts, control)) return -1;
  cash_item_lines_add(run, amounts);
  if (run.nominal && run.vat_release.vat_registers) {
    const std::string reference =
        run.post_mode == "ITEM" || run.post_mode == "TRANSACTION" ? field_text(row.key + 14, 10) : run.batch;
    vat_posting_lines(&run.vat_lines, released.get(), field_text(first.tail.text_4, 4).c_str(),
                      field_text(first.tail.text_2, 2).c_str(), field_text(first.tail.text_8, 8).c_str(), "/", 1,
                      reference.c_str());
  }
  return 1;
}

}  // namespace

int cash_item_post(cash_posting& run, char* key) {
  slcash_rec first{};
  // With the cash book the line's extension gives its receipt type.
  slcash_xstruct extension{};
  const int status = slcash_AReadD(run.cash, key, 1, &first, run.cash_book ? &extension : nullptr, run.slrefd);
  char past[121];
  std::snprintf(past, sizeof past, "%.*s/999", cash_item_key_length, key);
  if (status == -8) {
    std::snprintf(key, 121, "%s", past);
    return cash_item_held;
  }
  if (status < 0) return -1;
  const sl_journal_common& row = journal_fields(first);
  int result = 0;
  // Normal mode takes a cash item still "N"; the old mode any not yet "Y".
  const bool waiting = run.normal_mode ? row.posted[0] == 'N' || row.posted[0] == 'n' : row.posted[0] != 'Y';
  if (std::strncmp(row.key + cash_item_key_length, "/001", 4) == 0 && waiting) {
    if (run.cash_book) run.cash_book->extension_text = field_text(extension.receipt_type, 10);
    result = cash_item_checked_post(run, first);
  }
  dbi_unlock(run.cash, 0);
  std::snprintf(key, 121, "%s", past);
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

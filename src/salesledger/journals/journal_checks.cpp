// Checking and posting one journal of a batch.
#include "src/salesledger/journals/journal_checks.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/printlog.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/salesledger/journals/journal_nominal.h"
#include "src/salesledger/journals/journal_vat_release.h"
#include "src/tax/registers/vat_release_postings.h"
#include "src/salesledger/journals/journal_xref.h"
#include "src/salesledger/journals/letter_items.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

constexpr int journal_checks_item_instance = 2;
constexpr int journal_checks_customer_instance = 3;
constexpr int checks_journal_key_length = 24;
constexpr int missing = -2;
constexpr int locked = -8;

enum class verdict { post, refused, failed };

bool blank_item(const char* number) { return number[0] == '\0' || number[0] == ' '; }

std::string account_of(const sl_journal_common& row) { return field_text(row.key + 6, 8); }

// Every row of the journal whose first row the key names, in key order.
bool journal_rows_read(int journal, const char* first_key, std::vector<slcash_rec>* rows) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", first_key);
  slcash_rec row{};
  int status = slcash_AReadD(journal, key, 0, &row, nullptr, 0);
  while (status >= 0 && std::strncmp(row.common.key, first_key, checks_journal_key_length) == 0) {
    rows->push_back(row);
    status = slcash_AReadN(journal, key, 0, &row, nullptr, 0);
  }
  return status >= 0 || status == missing || status == -4;
}

// A letter item the journal pays off needs its letter on file and a letter
// account to close it into.
verdict journal_letter_check(const journal_posting_settings& run, const slcash_rec& line, const slitem_rec& item,
                             double taken) {
  if (!letter_item(run.cash_management, item) || item.clearing_flag == 'H' ||
      vemoround(item.original_amount - taken, run.local_decimals, 0) != 0)
    return verdict::post;
  const char* refusal = nullptr;
  const int closable = letter_item_closable(line, item, &refusal);
  if (closable < 0) return verdict::failed;
  if (closable > 0) return verdict::post;
  const sl_journal_common& row = journal_fields(line);
  sl_posting_log("refused", "refusal",
                 fmsg(refusal, field_text(row.key + 14, 10).c_str(), field_text(item.reference, 10).c_str(), 0));
  return verdict::refused;
}

// The check pass: every named item open and able to take its amount. The
// first control account among the items is kept for the journal's item.
verdict journal_items_check(const journal_posting_settings& run, const std::vector<slcash_rec>& rows,
                            std::string* control_account) {
  std::map<std::string, double> taken;  // by item, over all the rows
  for (const slcash_rec& line : rows) {
    const sl_journal_common& row = journal_fields(line);
    for (int i = 1; i <= journal_items_per_row; ++i) {
      if (blank_item(row.references[i])) continue;
      std::string key = journal_item_key(row.key + 6, row.references[i]);
      slitem_rec item{};
      const bool found = FileRead(slitem_file_no, journal_checks_item_instance, "D", 1, key.data(), 0, &item, 0) != 0;
      if (!found && *Geterrcode() != missing) return verdict::failed;
      const std::string account = account_of(row);
      const std::string number = field_text(row.references[i], 10);
      if (!found || item.open_indicator[0] == 'C') {
        sl_posting_log("no_open_item", "customer_no_open", account.c_str(), "item_no_open", number.c_str());
        return verdict::refused;
      }
      if (control_account->empty()) *control_account = field_text(item.control_account, 16);
      const double amount = vemoround(row.reference_amounts[i], run.local_decimals, 0);
      const double outstanding = vemoround(item.original_amount, run.local_decimals, 0);
      if ((outstanding > 0 && amount > outstanding) || (outstanding < 0 && amount < outstanding)) {
        const std::string journal_item = field_text(row.key + 14, 10);
        sl_posting_log("amount_exceeded", "customer_num", account.c_str(), "item_num", journal_item.c_str());
        return verdict::refused;
      }
      const verdict letter = journal_letter_check(run, line, item, taken[key] += row.reference_amounts[i]);
      if (letter != verdict::post) return letter;
    }
  }
  return verdict::post;
}

// The journal row of the key read for update, waited on within the lock
// bound while another user holds it (no operator is asked inside the
// posting's transaction). False when it is still held or the read failed.
bool journal_row_locked(int journal, char* key) {
  LockWait wait(std::string("journal row ") + key);
  for (;;) {
    slcash_rec stored{};
    const int status = slcash_AReadD(journal, key, 1, &stored, nullptr, 0);
    if (status >= 0) return true;
    if (status != locked || !wait.again()) return false;
  }
}

// Writes what a checked journal changes; false when a write failed.
bool journal_write(journal_posting_settings& run, int journal, std::vector<slcash_rec>& rows,
                   const std::string& control_account, int currency_decimals, bool foreign) {
  if (journal_item_create(run, rows.front(), control_account) < 0) return false;
  if (!journal_xref_write(journal, rows.front().common.key)) return false;
  for (slcash_rec& line : rows) {
    sl_journal_common& row = journal_fields(line);
    for (int i = 1; i <= journal_items_per_row; ++i) {
      if (blank_item(row.references[i])) continue;
      if (!journal_item_settle(run, line, row.references[i], row.reference_amounts[i], currency_decimals, foreign))
        return false;
    }
    std::snprintf(row.date, sizeof row.date, "%s", run.batch_date.c_str());
    std::snprintf(row.posted, sizeof row.posted, "Y");
    // The period mode keeps on each posted row the control account it
    // was posted against.
    if (run.nominal && run.nominal->normal_mode)
      std::snprintf(line.tail.closing_text, sizeof line.tail.closing_text, "%.16s",
                    run.nominal->current_control.c_str());
    char key[121];
    std::snprintf(key, sizeof key, "%.30s", line.common.key);
    if (!journal_row_locked(journal, key) || slcash_ARewrite(journal, &line, nullptr, 0) < 0) return false;
  }
  return true;
}

// The summary pass: each amount of a still open item on its control
// account against the journal account. False when an item could not be
// read.
bool journal_nominal_amounts(const journal_posting_settings& run, const std::vector<slcash_rec>& rows) {
  for (const slcash_rec& line : rows) {
    const sl_journal_common& row = journal_fields(line);
    for (int i = 1; i <= journal_items_per_row; ++i) {
      if (blank_item(row.references[i])) continue;
      std::string key = journal_item_key(row.key + 6, row.references[i]);
      slitem_rec item{};
      if (!FileRead(slitem_file_no, journal_checks_item_instance, "D", 1, key.data(), 0, &item, 0)) {
        if (*Geterrcode() != missing) return false;
        continue;
      }
      if (item.open_indicator[0] == 'C') continue;
      journal_nominal_amount(run.nominal, line, item, vemoround(row.reference_amounts[i], run.local_decimals, 0));
    }
  }
  return true;
}

// Whether the journal's first row is to be taken: not yet posted and, in
// the period mode, of a known customer (a missing one is logged).
verdict first_row_wanted(const journal_posting_settings& run, const sl_journal_common& row) {
  const char posted = static_cast<char>(std::toupper(static_cast<unsigned char>(row.posted[0])));
  if (run.normal_mode ? posted != 'N' : row.posted[0] == 'Y') return verdict::refused;
  if (run.normal_mode) {
    char key[121];
    std::snprintf(key, sizeof key, "%-8.8s", row.key + 6);
    slcust_rec customer{};
    if (!FileRead(slcust_file_no, journal_checks_customer_instance, "D", 1, key, 0, &customer, 0)) {
      if (*Geterrcode() != missing) return verdict::failed;
      printlog(fmsg("cust_err", account_of(row).c_str(), 0), 0);
      return verdict::refused;
    }
  }
  return std::strncmp(row.key + checks_journal_key_length, "/001", 4) == 0 ? verdict::post : verdict::refused;
}

// The VAT one journal's releases move, by VAT code.
class JournalReleasedVat {
 public:
  JournalReleasedVat() { vat_posting_list_by_code_create(&list_); }
  ~JournalReleasedVat() { list_free(&list_); }
  JournalReleasedVat(const JournalReleasedVat&) = delete;
  JournalReleasedVat& operator=(const JournalReleasedVat&) = delete;
  LinkedList* get() { return &list_; }

 private:
  LinkedList list_{};
};

}  // namespace

int journal_post_one(journal_posting_settings& run, int journal, char* key, journal_batch_totals* totals) {
  slcash_rec first{};
  const int status = slcash_AReadD(journal, key, 1, &first, nullptr, 0);
  const std::string past_journal = std::string(key, checks_journal_key_length) + "/999";
  if (status == locked) {
    std::snprintf(key, 121, "%s", past_journal.c_str());
    return 0;
  }
  if (status < 0) return -1;
  const sl_journal_common& row = journal_fields(first);
  const verdict wanted = first_row_wanted(run, row);
  if (wanted != verdict::post) return wanted == verdict::failed ? -1 : 0;
  ++totals->journals;
  std::snprintf(key, 121, "%s", past_journal.c_str());

  std::string own_key = journal_item_key(row.key + 6, row.key + 14);
  slitem_rec own{};
  if (FileRead(slitem_file_no, journal_checks_item_instance, "D", 1, own_key.data(), 0, &own, 0)) {
    ++totals->errors;
    const std::string account = account_of(row), number = field_text(row.key + 14, 10);
    sl_posting_log("duplicate", "customer_duplicate", account.c_str(), "item_duplicate", number.c_str());
    return 0;
  }
  if (*Geterrcode() != missing) return -1;

  const std::string currency = field_text(row.currency, 3);
  const bool foreign = !currency.empty();
  const int decimals = foreign ? currency_decimals(currency.c_str()) : run.local_decimals;
  // A journal without its control record is passed over before anything of
  // it is checked: its VAT releases are not to be made for it.
  if (run.nominal && !journal_nominal_record(run.nominal, first)) return 0;
  std::vector<slcash_rec> rows;
  if (!journal_rows_read(journal, first.common.key, &rows)) return -1;
  std::string control_account;
  const verdict checked = journal_items_check(run, rows, &control_account);
  if (checked == verdict::failed) return -1;
  if (checked == verdict::refused) {
    ++totals->errors;
    return 0;
  }
  JournalReleasedVat released;
  const journal_vat_outcome vat = journal_vat_release(run, rows, released.get());
  if (vat == journal_vat_outcome::failed) return -1;
  if (vat == journal_vat_outcome::refused) {
    ++totals->errors;
    return 0;
  }
  if (run.nominal && !journal_nominal_amounts(run, rows)) return -1;
  if (!journal_write(run, journal, rows, control_account, decimals, foreign)) return -1;
  // What the journal leaves on its own item moves the control account too.
  if (run.nominal)
    journal_nominal_posted(run.nominal, first, vemoround(row.amounts[journal_value_base], run.local_decimals, 0),
                           vemoround(row.amounts[journal_unallocated], run.local_decimals, 0));
  // The VAT the journal released goes to the nominal ledger only with the
  // journal itself.
  if (run.nominal && run.vat_registers) journal_nominal_vat(run.nominal, first, released.get());
  totals->amount += vemoround(row.amounts[journal_value_base], run.local_decimals, 0);
  ++totals->posted;
  return 0;
}

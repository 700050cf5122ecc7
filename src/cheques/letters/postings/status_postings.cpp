// Letter status postings: the posting list, the nominal transfer file and
// its posting, and the "letters wait for posting" record.
#include "src/cheques/letters/postings/status_postings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/row_wait.h"
#include "src/common/system_log.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/posting/nl_posting.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/periods/periods.h"

namespace {

// Gathers letter status moves into a list of nominal amounts and posts them as one batch. The list
// is created first, then each move adds a debit and an equal negative credit, merged by status,
// currency, reference and account. post_status_list has the list turned into a header and
// fixed-width lines, writes them to a work file and hands its name to the nominal posting. Apart
// from that, letters_flag_put stores a system key under a lock, which mark_letters_to_post uses to
// record that letters are waiting.
constexpr int status_posting_key_length = 30;

// The widths 1, 3, 10 and 16 add up to the 30 characters of the key, and status_posting_lines cuts
// it at the same places. Null texts become blanks. The status is wrapped in a string because the
// format prints it as text.
void status_posting_key(char* key, char status, const char* currency, const char* reference, const char* account) {
  std::snprintf(key, status_posting_key_length + 1, "%1.1s%-3.3s%-10.10s%-16.16s", std::string(1, status).c_str(),
                currency ? currency : "", reference ? reference : "", account ? account : "");
}

void status_posting_add_one(LinkedList* list, const char* key, double amount, double currency_amount) {
  status_posting_rec record{};
  char search[status_posting_key_length + 1];
  std::memcpy(search, key, sizeof search);
  // The list holds one record for a key, so moves with the same key are summed: 100.00 and then
  // 50.00 on one account become a single line of 150.00.
  if (list_read(list, "D", 0, search, &record)) {
    record.amount += amount;
    record.currency_amount += currency_amount;
    list_rewrite(list, &record);
    return;
  }
  record = status_posting_rec{};
  // Only the 30 key characters are copied, without the terminator, so the key must be read by its
  // length.
  std::memcpy(record.key, key, status_posting_key_length);
  record.amount = amount;
  record.currency_amount = currency_amount;
  list_write(list, &record);
}

const char* status_narrative_key(char status) {
  switch (status) {
    case 'A': return "nl_letter_accepted";
    case 'D': return "nl_letter_dishonour";
    case 'H': return "nl_letter_honoured";
    case 'L': return "nl_letter_loan";
    case 'P': return "nl_letter_presented";
    case 'U': return "nl_letter_unaccepted";
    case 'd': return "nl_letter_discount";
    default: return nullptr;
  }
}

// The narrative of a status; a status without its own names the letter
// status it is.
std::string status_narrative(char status) {
  const char* key = status_narrative_key(status);
  // A status without a text of its own is shown by its letter within a general message, so the
  // line never lacks a narrative.
  const std::string text = key ? fmsg(key, 0) : fmsg("nl_letter_status", std::string(1, status).c_str(), 0);
  // Twenty characters is the width of the narrative in the transfer line.
  return text.substr(0, 20);
}

// The ledger's settings the transfer file names.
struct status_ledger {
  bool customers;
  std::string period;
  std::string year;
  std::string currency_type;
};

status_ledger status_ledger_of(char ledger) {
  // Any letter but 'R' takes the purchase ledger's settings.
  const bool customers = ledger == 'R';
  return {customers, trimmed_right(customers ? SLPeriod() : PLPeriod()),
          trimmed_right(customers ? SLYear() : PLYear()), trimmed_right(customers ? SLCurrType() : PLCurrType())};
}

// The financial period and year of the date, the ledger's current ones when
// the date lies in no period.
void status_posting_period(const status_ledger& ledger, const std::string& date, std::string& period, std::string& year) {
  char date_text[16];
  char period_text[8] = {};
  char year_text[8] = {};
  std::snprintf(date_text, sizeof date_text, "%s", date.c_str());
  if (period_of_date(date_text, period_text, year_text) && !blank(period_text)) {
    period = trimmed_right(period_text);
    // A period found without a year is paired with the ledger's current year.
    year = blank(year_text) ? ledger.year : trimmed_right(year_text);
    return;
  }
  period = ledger.period;
  year = ledger.year;
}

std::string status_header_line(const status_ledger& ledger, const char* batch_reference, const std::string& year) {
  const std::string period_text = fmsg(ledger.customers ? "sl_period" : "pl_period", ledger.period.c_str(), 0);
  // The flag is set when the posting year is later than the nominal ledger's current one: year 25
  // against 24 gives "N", an equal or earlier year a blank. The years are compared as numbers, not
  // as text.
  const bool next_year = !year.empty() && std::atoi(year.c_str()) > std::atoi(NLYear());
  char line[128];
  // The columns are fixed, so every text is both padded and cut. The period text is that of the
  // ledger's current period, while the next-year flag comes from the posting date's year.
  std::snprintf(line, sizeof line, "%-6.6s%-10.10s%-8.8s%-20.20s%-1.1s%-1.1s%-1.1s%-1.1s%-*.*s\n", "HEADER", "",
                Getsysdate(), period_text.c_str(), "N", next_year ? "N" : " ", "Y", " ", 10, 10,
                batch_reference ? batch_reference : "");
  return line;
}

// The conversion of the record's currency at the posting date (the three
// currency switches), else rate 1 with "*".
currency_conversion status_posting_conversion(const status_ledger& ledger, const std::string& currency,
                                       const std::string& date, const std::string& period, const std::string& year) {
  if (UsingDA0417() && UsingDA0659() && UsingDA0766() && !currency.empty()) {
    currency_convert_dated(currency.c_str(), BaseCurr(), ledger.currency_type.c_str(), year.c_str(), period.c_str(),
                           date.c_str(), "", 0, 1);
    // The conversion leaves its result in a shared variable; it is returned by value, so a later
    // conversion cannot change what the caller holds.
    return current_conversion;
  }
  currency_conversion rate_one{};
  rate_one.exchange_rate1 = 1.0;
  std::strcpy(rate_one.operator1, "*");
  std::strcpy(rate_one.operator2, " ");
  return rate_one;
}

std::string status_posting_lines(const status_ledger& ledger, const status_posting_rec& record, const std::string& date,
                          const std::string& period, const std::string& year) {
  const std::string key(record.key, status_posting_key_length);
  const char status = key[0];
  // The key is cut at 0, 1, 4 and 14. The currency is trimmed so that a base currency record is
  // seen as empty and gets rate 1.
  const std::string currency = trimmed_right(key.substr(1, 3));
  const std::string reference = key.substr(4, 10);
  const std::string account = key.substr(14, 16);
  char first[160];
  std::snprintf(first, sizeof first, "%-16.16s%-10.10s%-8.8s%-20.20s%-20.5f%-16.16s%-2.2s", account.c_str(),
                reference.c_str(), date.c_str(), status_narrative(status).c_str(), record.amount, "", "");
  char second[160];
  // Two periods stand side by side: first the one found for the posting date, then the nominal
  // ledger's current one.
  std::snprintf(second, sizeof second, "%1.1s%-2.2s%-2.2s%-2.2s%20.5f%20.5f%-8.8s%-3.3s%-2.2s", "Y",
                ledger.customers ? "SL" : "PL", period.c_str(), NLPeriod(), record.currency_amount, 0.0, date.c_str(),
                currency.c_str(), ledger.currency_type.c_str());
  char third[320];
  // With this switch each record takes two lines: the rate column of the first is zero and the
  // real rates follow on the "EMU" line. Without it there is one line with rate 1 and "*".
  if (UsingDA0659()) {
    const currency_conversion rates = status_posting_conversion(ledger, currency, date, period, year);
    std::snprintf(third, sizeof third,
                  "%20.6f%1.1s%1.1s%-3.3s\n EMU%20.9f%20.9f%1.1s%1.1s%20.9f%20.9f%1.1s%1.1s\n", 0.0, "O", " ", "",
                  rates.exchange_rate1, rates.exchange_rate2, rates.operator1, rates.operator2, 0.0, 0.0, " ", " ");
  } else {
    std::snprintf(third, sizeof third, "%20.6f%1.1s%1.1s%-3.3s\n", 1.0, "O", "*", "");
  }
  return std::string(first) + second + third;
}

}  // namespace

void posting_list_create(LinkedList* list) {
  // A list already in use is emptied first, so the same variable can serve one batch after
  // another.
  if (list_created(list)) list_free(list);
  list_create_unique(list, sizeof(status_posting_rec), status_posting_key_length);
}

void posting_list_add(LinkedList* list, char status, const char* reference, const char* debit_account,
                      const char* credit_account, double amount, const char* currency, double currency_amount) {
  // The nominal ledger takes a ledger line's amount from its currency
  // column: a letter in the base currency carries its amount there.
  if (blank(currency)) currency_amount = amount;
  char key[status_posting_key_length + 1];
  status_posting_key(key, status, currency, reference, debit_account);
  status_posting_add_one(list, key, amount, currency_amount);
  status_posting_key(key, status, currency, reference, credit_account);
  // The credit is the debit negated, which keeps the list's total at zero: a move of 100.00 adds
  // 100.00 and -100.00. If both accounts are the same, the two meet in one record, which stays in
  // the list with amount zero.
  status_posting_add_one(list, key, -amount, -currency_amount);
}

std::string status_transfer_text(char ledger_code, LinkedList* list, const char* batch_reference,
                                 const char* posting_date) {
  const status_ledger ledger = status_ledger_of(ledger_code);
  const std::string date = blank(posting_date) ? std::string(Getsysdate()) : trimmed_right(posting_date);
  std::string period;
  std::string year;
  // Period and year are worked out once, so all lines of a batch share them.
  status_posting_period(ledger, date, period, year);
  std::string text;
  status_posting_rec record{};
  char key[status_posting_key_length + 2] = {};
  // The first read asks for the first record and later ones for the next. A list that was never
  // created gives no records.
  for (const char* mode = "F"; list_created(list) && list_read(list, mode, 0, key, &record); mode = "N") {
    // The header is added only when there is a record to follow it, so an empty list gives an
    // empty text, which post_status_list relies on.
    if (text.empty()) text = status_header_line(ledger, batch_reference, year);
    text += status_posting_lines(ledger, record, date, period, year);
  }
  return text;
}

int post_status_list(char ledger, LinkedList* list, const char* batch_reference, const char* posting_date) {
  const std::string text = status_transfer_text(ledger, list, batch_reference, posting_date);
  // Nothing to post counts as success, and no file is made.
  if (text.empty()) return -1;
  char name[16];
  // Even the longest number an int can print, 11 characters with its sign, fits the 16 bytes with
  // prefix, suffix and terminator.
  std::snprintf(name, sizeof name, "%s%06d.t", ledger == 'R' ? "sl" : "pl", uniqueno());
  FILE* file = topen(name, "w", 0);
  if (!file) {
    syslog_entry(fmsg("letter_transfer_unwritable", name, 0), nullptr);
    return 0;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The file is closed even after a short write, and the close is checked as well, because
  // buffered text may fail to reach the disk only then.
  const bool closed = tclose(file) == 0;
  if (!written || !closed) {
    syslog_entry(fmsg("letter_transfer_unwritable", name, 0), nullptr);
    _unlink(name);
    return 0;
  }
  char saved[APPSTATE_SIZE];
  // The application state is saved around the nominal posting and restored whether it succeeded or
  // not, so the caller carries on with its own.
  saveapp(saved);
  popup(fmsg("posting_to_nl", 0));
  const int posted = nl_post_batch(name, "");
  popdown();
  restapp(saved);
  // nl_post_batch answers 0 for success; this turns it into the -1 for done and 0 for failed used
  // here.
  return posted == 0 ? -1 : 0;
}

int letters_flag_put(const char* name, const char* value, const char* locked_message) {
  const int handle = FileHandle(SYSDIR_FILE_NUMBER, 2);
  sysdir_rec row{};
  char key[sizeof row.key_name] = {};
  std::strncpy(key, name, sizeof key - 1);
  // Another user's hold is said at a terminal before each new try; inside
  // a caller's transaction (no operator is asked while one is open) and in
  // an unattended run the wait is bounded.
  const bool in_transaction = dbi_beginx() < 0;
  // The begin is only a probe: it fails when a transaction is already open. One that it did open
  // is closed again at once, so the row is not changed inside it.
  if (!in_transaction) (void)dbi_commitx();
  LockWait wait(std::string("system key ") + key);
  int status;
  while ((status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &row, static_cast<int>(sizeof row))) ==
         dbstatus::locked) {
    // Only a locked row is tried again. When the wait is given up the answer is 0 and the key is
    // unchanged.
    if (!(in_transaction ? wait.again() : letters_wait_again(wait, locked_message, name))) return 0;
  }
  // A missing row is no failure, as it is created below; any other negative status ends the call.
  if (status < 0 && status != dbstatus::missing) return 0;
  const bool missing = status == dbstatus::missing;
  if (missing) {
    row = sysdir_rec{};
    std::memcpy(row.key_name, key, sizeof key);
  }
  // The old value is cleared first, so a shorter one leaves no tail behind, and the copy is cut to
  // keep a terminator.
  std::memset(row.value, 0, sizeof row.value);
  std::memcpy(row.value, value, strnlen(value, sizeof row.value - 1));
  if (missing) return AWrite(handle, &row, static_cast<int>(sizeof row), 0) < 0 ? 0 : -1;
  const int rewritten = ARewrite(handle, &row, static_cast<int>(sizeof row), 1);
  // The lock is released even when the rewrite failed, and a failed release makes the whole call
  // fail.
  const int unlocked = dbi_unlock(handle, 0);
  return rewritten < 0 || unlocked < 0 ? 0 : -1;
}

// The flag is only set here; setting it again while it already says "YES" leaves the same value.
int mark_letters_to_post() { return letters_flag_put("CMLETTPOST", "YES", "CMLETTPOST_locked"); }

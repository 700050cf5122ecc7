// Cheque amounts in words and cheque check digits.
#include "src/cheques/cheque_words/cheque_words.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_tables.h"
#include "src/salesledger/upper_calls.h"

namespace {

// Writes a cheque amount in words in the language of its currency, and computes the check digit of
// a cheque number. For the words, the currency's row gives a language code, which is passed with
// the amount to amount_in_words. The check digit is independent of this and is also registered
// with the sales ledger's call table during static initialisation, so that ledger can call it
// without including this code.
constexpr int cencur_file = 66;

// The cheque language of the currency; "LOC" when it is not found.
void cheque_language_of(const char* currency, const char* data_directory, char* language) {
  char code[4];
  std::snprintf(code, sizeof code, "%-3.3s", currency ? currency : "");
  cencur_rec row{};
  int found = 0;
  // With currency tables the shared file handle is used and stays open; otherwise cencur.m of the
  // data directory is opened for this one look-up and closed again.
  if (CurrencyCodeTables()) {
    found = currency_record(FileHandle(cencur_file, 1), code, &row);
  } else {
    char path[4200];
    evalpath(path, data_directory ? data_directory : "", "cencur.m");
    int handle = -1;
    // A table that cannot be opened leaves found at 0, so the language falls back to "LOC" just as
    // for an unknown currency.
    if (AOpen(path, nullptr, 0, &handle, 0, 0) >= 0) {
      found = currency_record(handle, code, &row);
      *Geterrcode() = dbi_close(handle, 0);
    }
  }
  std::snprintf(language, 4, "%.3s", found ? row.cheque_language : "LOC");
}

}  // namespace

void cheque_amount_words(char lines[][amount_word_line_size], const char* currency, const char* data_directory,
                         const char* amount_text, const char* print_form) {
  if (!ChequeLanguage()) {
    // The lines are emptied so that a caller printing all of them prints no leftover text.
    for (int line = 0; line < amount_word_lines; ++line) lines[line][0] = '\0';
    return;
  }
  char language[4];
  cheque_language_of(currency, data_directory, language);
  amount_in_words(lines, language, amount_text, print_form, 1);
}

int cheque_check_digit(long number) {
  char digits[16];
  // Short numbers get leading zeros so that each digit meets its own weight: 12 becomes "000012"
  // and gives 1*3 + 2*1 = 5.
  std::snprintf(digits, sizeof digits, "%.6ld", number);
  static constexpr int weights[6] = {7, 3, 1, 7, 3, 1};
  int sum = 0;
  // For 123456 the sum is 7 + 6 + 3 + 28 + 15 + 6 = 65, so the check digit is 5.
  for (int at = 0; at < 6 && digits[at]; ++at) sum += (digits[at] - '0') * weights[at];
  return sum % 10;
}

namespace {
// Provided to the sales ledger: the check digit of a payment order.
[[maybe_unused]] const bool cheque_check_digit_provided_to_salesledger =
    salesledger_upper_calls().cheque_check_digit.provide(cheque_check_digit);
}  // namespace

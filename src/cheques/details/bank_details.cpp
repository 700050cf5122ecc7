// Bank detail validation: the kind of a country, the checks of the Spanish
// and French schemes and their messages.
#include "src/cheques/details/bank_details.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/sysrec.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Checks a customer's bank details by the scheme that applies to the country, and shows the
// message for a failed check. bank_validation_kind finds the scheme from the system keys,
// validate_bank_details pads the fields and checks their control digits, and bank_details_message
// turns its result into a message. All of them share the kind number, which selects the field
// lengths here; these lengths serve as the largest size accepted, the width padded to and the
// figure shown in the messages.
struct bank_field_limits {
  int bank, branch, account;
};
constexpr bank_field_limits bank_limits[] = {{0, 0, 0}, {4, 4, 10}, {5, 5, 11}};

// Kinds outside the table take the zero row, so the table is not read out of bounds.
bank_field_limits limits_of(int kind) { return kind >= 0 && kind <= 2 ? bank_limits[kind] : bank_limits[0]; }

// Empty text passes, so callers test for it first.
bool all_digits(const std::string& text) {
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The value of a system key that exists, or nothing.
bool bank_setting(const std::string& name, std::string* value) {
  // A key that does not exist leaves the value as it was; one that exists but is blank gives an
  // empty value and true.
  if (!SysKeyExists(name.c_str())) return false;
  *value = trimmed_right(SysKeyValue(name.c_str(), "10"));
  return true;
}

// The remainder modulo 97 of a text of digits, digit by digit (a blank
// adds nothing).
int rib_remainder(const std::string& text) {
  long r = 0;
  // Reducing after each digit keeps r below 97, so a text too long for an integer can be handled.
  // For "123" r goes 1, 12, then 123 % 97 = 26.
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) r = (r * 10 + (c - '0')) % 97;
  return static_cast<int>(r);
}

}  // namespace

// The main setting is tried first, then, with the cash-management tables, the further countries.
// Callers must go by the return value: *kind may still hold the main setting's number when 0 is
// returned.
int bank_validation_kind(const char* country, int* kind) {
  *kind = 0;
  int result = 0;
  std::string value;
  if (bank_setting("CMVALBANK", &value) && value != "NO") {
    *kind = std::atoi(value.c_str());
    result = -1;
  }
  if (!UsingDA0417()) return result;
  const std::string wanted = trimmed_right(country ? country : "");
  // The main kind belongs to the country in "CMVALBACO" and does not apply to another one. If
  // either country is blank there is nothing to compare and it stands.
  if (bank_setting("CMVALBACO", &value) && !wanted.empty() && !value.empty() && value != wanted) result = 0;
  if (wanted.empty()) return result;
  PathTable sysdir(sysdir_path(), 0);
  if (sysdir.handle() < 0) return result;
  char key[121] = "CMVALBACO";
  sysdir_rec row{};
  // Positions on the record (or where it would be); the walk starts after it.
  if (const int status = ARead(sysdir.handle(), readmode::exact, key, 1, lockflag::none, &row, sizeof row);
      status != dbstatus::ok && !dbstatus::no_row(status))
    return result;
  while (ARead(sysdir.handle(), readmode::next, key, 1, lockflag::none, &row, sizeof row) == dbstatus::ok &&
         std::strncmp(row.key_name, "CMVALBACO", 9) == 0) {
    if (trimmed_right(row.value) != wanted) continue;
    // The tenth character links the two keys: a country found in "CMVALBACO2" has its kind in
    // "CMVALBANK2".
    const std::string pair = std::string("CMVALBANK") + row.key_name[9];
    if (bank_setting(pair, &value)) {
      // "NO" switches validation off for this country, whatever the main setting says.
      if (value == "NO") return 0;
      *kind = std::atoi(value.c_str());
      return -1;
    }
    // The country is listed but has no kind of its own, so the answer found so far stands.
    return result;
  }
  return result;
}

// Account, bank, branch and control digit are tested in that order and the first failure is
// returned. Bank and branch are written back as soon as each passes, so a caller can get 2 or 4
// with the bank code already padded.
int validate_bank_details(char* bank_code, char* branch_code, char* account_no, const char* control_digit,
                          int kind) {
  if (kind == 0) kind = SysKeyInt("CMVALBANK", "10");
  const bank_field_limits limit = limits_of(kind);
  const bool cash = UsingDA0417() != 0;
  std::string bank = trimmed_right(bank_code), branch = trimmed_right(branch_code);
  std::string account = trimmed_right(account_no), control = trimmed_right(control_digit);
  // Kept because the letters may be replaced by digits for the calculation, while the account
  // written back must still show them.
  const std::string typed_account = account;
  if (account.empty() || static_cast<int>(account.size()) > limit.account) return 3;
  if (cash && kind == 2) {
    char converted[64];
    std::snprintf(converted, sizeof converted, "%s", account.c_str());
    if (!rib_letters_to_digits(converted)) return 6;
    account = converted;
  } else if (!cash && !all_digits(account)) {
    return 3;
  }
  if (bank.empty() || static_cast<int>(bank.size()) > limit.bank || !all_digits(bank)) return 1;
  bank = zero_pad(limit.bank, bank.c_str());
  // The bank code field is ten characters wide with the cash-management tables and eight without;
  // the size passed includes the end byte.
  std::snprintf(bank_code, cash ? 11 : 9, cash ? "%-10.10s" : "%-8.8s", bank.c_str());
  if (branch.empty() || static_cast<int>(branch.size()) > limit.branch || !all_digits(branch)) return 2;
  branch = zero_pad(limit.branch, branch.c_str());
  std::snprintf(branch_code, 9, "%-8.8s", branch.c_str());
  // Only the first two characters count, and both must be digits because the comparisons below use
  // exactly two.
  if (control.size() < 2 || !std::isdigit(static_cast<unsigned char>(control[0])) ||
      !std::isdigit(static_cast<unsigned char>(control[1])))
    return 4;
  account = zero_pad(limit.account, account.c_str());
  if (!cash)
    std::snprintf(account_no, 21, "%-20.20s", account.c_str());
  else if (kind == 2)
    std::snprintf(account_no, 21, "%-20.20s", zero_pad(11, typed_account.c_str()).c_str());
  if (kind == 1) {
    char digits[2];
    // The first digit covers bank and branch together (eight digits), the second the ten-digit
    // account.
    const int first = ccc_control_digit((bank + branch).c_str()), second = ccc_control_digit(account.c_str());
    char expected[8];
    // Both digits are always printed, so 0 and 6 are compared as "06".
    std::snprintf(expected, sizeof expected, "%2.2d", first * 10 + second);
    digits[0] = control[0];
    digits[1] = control[1];
    return std::strncmp(expected, digits, 2) == 0 ? 0 : 5;
  }
  if (kind == 2) {
    char text[64];
    // Padded fields of 5, 5 and 11 digits and the two control digits make one number of 23 digits,
    // which must divide by 97 without remainder. The zero padding matters, since it fixes the
    // place of each digit.
    std::snprintf(text, sizeof text, "%5s%5s%11s%2.2s", bank.c_str(), branch.c_str(), account.c_str(),
                  control.c_str());
    return rib_remainder(text) == 0 ? 0 : 5;
  }
  return 0;
}

int ccc_control_digit(const char* digits) {
  static constexpr int weights[] = {6, 3, 7, 9, 10, 5, 8, 4, 2, 1};
  const int length = static_cast<int>(std::strlen(digits));
  int sum = 0;
  for (int place = 0; place < length && place < 10; ++place) {
    // Weights run from the last digit leftwards. "12345678" gives 48 + 21 + 42 + 45 + 40 + 15 + 16
    // + 4 = 231, whose remainder by 11 is 0, so d is 11 and the control digit 0.
    const char c = digits[length - 1 - place];
    if (std::isdigit(static_cast<unsigned char>(c))) sum += (c - '0') * weights[place];
  }
  // d lies between 1 and 11; the two values with two digits are mapped to 1 and 0 so that the
  // result is always a single digit.
  const int d = 11 - sum % 11;
  return d == 10 ? 1 : d == 11 ? 0 : d;
}

// Works in place and stops at the first character it cannot convert, leaving the earlier ones
// changed; validate_bank_details therefore passes a copy.
int rib_letters_to_digits(char* text) {
  static constexpr char letter_digits[] = "12345678912345678923456789";  // A to Z
  for (char* c = text; *c; ++c) {
    if (std::isdigit(static_cast<unsigned char>(*c))) continue;
    if (*c < 'A' || *c > 'Z') return 0;
    *c = letter_digits[*c - 'A'];
  }
  return 1;
}

std::string zero_pad(int width, const char* text) {
  const std::string value(text);
  // Text already as wide as the field is returned uncut, which also keeps the subtraction below
  // from going negative. With width 4, "12" becomes "0012".
  if (static_cast<int>(value.size()) >= width) return value;
  return std::string(width - value.size(), '0') + value;
}

// Pass the kind that was actually used: a kind of 0 is not looked up in "CMVALBANK" here, and the
// messages would name a length of 0.
void bank_details_message(int result, int kind) {
  const bank_field_limits limit = limits_of(kind);
  char number[16];
  switch (result) {
    case 1: std::snprintf(number, sizeof number, "%d", limit.bank); fpopmsg("invalid_bank_code", number, 0); break;
    case 2: std::snprintf(number, sizeof number, "%d", limit.branch); fpopmsg("invalid_branch_code", number, 0); break;
    case 3:
      std::snprintf(number, sizeof number, "%d", limit.account);
      fpopmsg("invalid_account_number", number, 0);
      break;
    case 4: fpopmsg("invalid_control_digit", 0); break;
    case 5: fpopmsg("invalid_bank_details", 0); break;
    case 6:
      // Result 6 comes only from the letter conversion, which is done only with the
      // cash-management tables.
      if (!UsingDA0417()) break;
      std::snprintf(number, sizeof number, "%d", limit.account);
      fpopmsg("alpha_numeric_acc", number, 0);
      break;
    default: break;
  }
}

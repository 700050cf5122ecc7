// Cheque numbers and the duplicate policy over the cheque register.
#include "src/cheques/cheque_numbers/cheque_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/cheque_words/cheque_words.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/salesledger/upper_calls.h"

namespace {

// Formats and checks cheque numbers, and decides what happens when a number is already in the
// cheque register. cheque_registered answers whether a number is known for a bank account, and
// cheque_dup_policy turns the setting or the operator's answer into one of the codes below.
// cheque_no_in_use applies the two to a single number, next_free_cheque to a run of numbers, and
// cheque_range_unused to the documents of a batch. The yes-or-no functions return -1 for yes and 0
// for no, with a register that cannot be read counting as no.
constexpr int cheque_policy_ask_again = 0;
constexpr int cheque_policy_use = 1;
constexpr int cheque_policy_use_all = 2;
// cheque_dup_policy never returns this code; it is only looked for in the caller's skip-all flag.
constexpr int cheque_policy_skip = 4;
constexpr int cheque_policy_refuse = 5;

// 1 registered, 0 not, -1 the register cannot be read.
int cheque_registered(const char* cheque_text, const char* bank_account) {
  cbchq_key1_fields fields{};
  std::snprintf(fields.bank, sizeof fields.bank, "%s", bank_account ? bank_account : "");
  std::snprintf(fields.cheque, sizeof fields.cheque, "%s", cheque_text ? cheque_text : "");
  char key[121];
  cbchq_key1_pack(key, &fields);
  cbchq_rec row{};
  if (cbchq_read(&row, 0, 0, 'D', 1, key)) return 1;
  // A missing row is the normal answer for an unused number; other errors are shown and kept apart
  // as -1, so that callers do not take the number as free.
  if (dbstatus::no_row(*Geterrcode())) return 0;
  fpopmsg("cheque_register_error", key, 0);
  return -1;
}

}  // namespace

const char* cheque_number_text(double number, const char* payment_type) {
  static char text[24];
  const int width = ChequeNoLength();
  // A fraction is dropped. The width is a minimum: at width 6, 123 becomes "000123" and 1234567
  // keeps its seven digits. Type "P" adds the check digit behind that, making the text one longer.
  const long whole = static_cast<long>(number);
  if (payment_type && payment_type[0] == 'P')
    std::snprintf(text, sizeof text, "%.*ld%1d", width, whole, cheque_check_digit(whole));
  else
    std::snprintf(text, sizeof text, "%.*ld", width, whole);
  return text;
}

int cheque_number_valid(const char* text, double* number) {
  double value = 0;
  // Zero is accepted, a negative number is not. The caller's number is left untouched when the
  // text is refused.
  if (!text || blank(text, static_cast<int>(std::strlen(text))) || numchk(text, &value, 0) != 0 || value < 0) {
    fpopmsg("invalid_cheque_no", 0);
    return 0;
  }
  *number = value;
  return -1;
}

int cheque_dup_policy(const char* cheque_text) {
  const char* setting = SysKeyValue("CBDUPCHEQ", "10");
  // The setting is compared exactly after its trailing blanks are removed; a missing one counts as
  // empty and ends in the refusal at the bottom.
  const std::string policy = setting ? trimmed_right(setting) : std::string();
  if (policy == "YES") return cheque_policy_use_all;
  if (policy == "WARN") {
    allowkey(9, 1);
    const int key = poplist(fmsg("duplicate_cheque", cheque_text, 0), fmsg("F9_use_cheque_F1_not", 0), nullptr);
    if (key == 9) return cheque_policy_use;
    if (key == 1) return cheque_policy_refuse;
    return cheque_policy_ask_again;
  }
  if (policy == "NO") {
    fpopmsg("duplicate_cheque", cheque_text, 0);
    return cheque_policy_refuse;
  }
  fpopmsg("invalid_cbdupcheq", policy.c_str(), 0);
  return cheque_policy_refuse;
}

int cheque_no_in_use(const char* cheque_text, const char* bank_account) {
  const int registered = cheque_registered(cheque_text, bank_account);
  if (registered < 0) return 0;
  if (registered == 0) return -1;
  // Only the "WARN" question can give the ask-again code, so the other settings leave this loop
  // after one pass.
  int policy;
  do policy = cheque_dup_policy(cheque_text);
  while (policy == cheque_policy_ask_again);
  return policy == cheque_policy_refuse ? 0 : -1;
}

std::set<std::string>& cheque_duplicates() {
  // One set serves the whole process: next_free_cheque adds to it and cheque_range_unused empties
  // it.
  static std::set<std::string> duplicates;
  return duplicates;
}

int next_free_cheque(double* number, const char* bank_account, const char* payment_type, int* accept_all,
                     int* skip_all) {
  for (;;) {
    // Copied out of the static buffer, and built anew in each pass because the number may have
    // moved on.
    const std::string text = cheque_number_text(*number, payment_type);
    const int registered = cheque_registered(text.c_str(), bank_account);
    if (registered < 0) return 0;
    if (registered == 0) return -1;
    // Accept-all is tested before skip-all and wins when both are set.
    if (accept_all && *accept_all) return -1;
    if (skip_all && *skip_all == cheque_policy_skip) {
      // With 100 and 101 registered and 102 free, skip-all lists the first two and returns with
      // the caller's number at 102.
      cheque_duplicates().insert(text);
      *number += 1;
      continue;
    }
    // An ask-again answer matches none of the tests below, so the loop comes round with the same
    // number and asks again.
    const int policy = cheque_dup_policy(text.c_str());
    if (policy == cheque_policy_use_all && accept_all) *accept_all = 1;
    if (policy == cheque_policy_use || policy == cheque_policy_use_all) return -1;
    if (policy == cheque_policy_refuse) return 0;
  }
}

int cheque_range_unused(const char* batch, const char* bank_account, double starting_number) {
  if (SysKeyYes("CBDUPCHEQ", "11")) return -1;
  cheque_duplicates().clear();
  const std::string key = batch_marker_key(batch);
  cbbatch_first_of_prefix(key.c_str(), 0, 0);
  cbbatch_rec row{};
  // The count runs on a copy, so the caller's starting number stays as it was.
  double number = starting_number;
  while (cbbatch_next_of_prefix(&row)) {
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    if (fields.line != 1 || blank(row.key + 8, 24)) continue;  // later pages and the lock marker
    // Without the two flags a registered number goes to the policy each time and is never skipped,
    // so three documents starting at 500 are checked against 500, 501 and 502.
    if (!next_free_cheque(&number, bank_account, row.payment_type, nullptr, nullptr)) return 0;
    number += 1;
  }
  // The loop also ends on a read error; without this test a batch read only in part would pass as
  // fully checked.
  if (!dbstatus::no_row(*Geterrcode()) && *Geterrcode() != 0) {
    fpopmsg("batch_read_error", batch, 0);
    return 0;
  }
  return -1;
}

namespace {
// Provided to the sales ledger: the text of a cheque number.
[[maybe_unused]] const bool cheque_number_text_provided_to_salesledger =
    salesledger_upper_calls().cheque_number_text.provide(cheque_number_text);
}  // namespace

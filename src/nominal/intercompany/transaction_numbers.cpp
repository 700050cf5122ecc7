// Inter-company transaction numbers.
#include "src/nominal/intercompany/transaction_numbers.h"

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskeys.h"

namespace {
// Hands out two kinds of number: transaction numbers drawn from a stored counter, and line keys
// made of a transaction number and a count held in memory. That count and the transaction it
// belongs to are shared state, so the lines of one transaction must be keyed without another's in
// between, or its count starts again at 1.
constexpr int transaction_number_width = 10;
}  // namespace

int ie_next_trans_seqno(char* out) {
  char number[transaction_number_width + 1] = "";
  if (!SysKeyExists("IESEQNUM") || NextSeqKey("IESEQNUM", number, transaction_number_width) != -1) return 0;
  const std::string digits = trimmed_right(number);
  if (digits.empty() || digits.size() > static_cast<std::size_t>(transaction_number_width)) return 0;
  // The zeros make up the width: "482" becomes "0000000482".
  std::snprintf(out, transaction_number_width + 1, "%s%s",
                std::string(transaction_number_width - digits.size(), '0').c_str(), digits.c_str());
  return -1;
}

namespace {
std::string line_key_transaction;
long line_key_counter = 0;
}  // namespace

void ie_line_keys_restart() {
  line_key_transaction.clear();
  line_key_counter = 0;
}

const char* ie_next_line_key(const char* transaction) {
  static char key[32];
  char number[transaction_number_width + 1];
  std::snprintf(number, sizeof number, "%-10.10s", transaction ? transaction : "");
  if (line_key_transaction != number) {
    line_key_transaction = number;
    line_key_counter = 0;
  }
  ++line_key_counter;
  std::snprintf(key, sizeof key, "%s%010ld", number, line_key_counter % 10000000000L);
  return key;
}

// Letter items paid off by a journal or a cash item.
#include "src/salesledger/journals/letter_items.h"

#include <cstring>

#include "platform/core/values/strings.h"
#include "src/salesledger/posting_files/control_accounts.h"
#include "src/salesledger/upper_calls.h"

// Picks out items that stand for a payment letter and decides whether a paying line may close that
// letter. The closing check looks the letter up first and then tries the same account pick that
// supplies the closing account.
bool letter_item(bool cash_management, const slitem_rec& item) {
  return cash_management && std::strncmp(item.item_type, "COP", 3) == 0 && item.base_value > 0;
}

bool letter_item_account(const slcash_rec& line, const slitem_rec& item, std::string* account) {
  char picked[17] = {};
  const std::string code = field_text(line.tail.code, 3), currency = field_text(item.currency, 3);
  // When the pick fails, the caller's account string keeps its old value.
  if (!control_account_pick("R", "", code.c_str(), currency.c_str(), "CA", picked)) return false;
  *account = field_text(picked, 16);
  return true;
}

int letter_item_closable(const slcash_rec& line, const slitem_rec& item, const char** refusal) {
  const int on_file = salesledger_upper_calls().letter_on_file(item.reference);
  // A failed read sets no refusal name, so callers must test for -1 before using it.
  if (on_file < 0) return -1;
  std::string account;
  if (on_file == 0) {
    *refusal = "letter_not_on_file";
    return 0;
  }
  // Only the existence of the account matters here; the text fetched is dropped.
  if (!letter_item_account(line, item, &account)) {
    *refusal = "letter_account_missing";
    return 0;
  }
  return 1;
}

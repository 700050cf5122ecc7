// The transaction of one row of line entry.
#include "src/orderlines/line_steps/line_transaction.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"

namespace {

struct kept_message {
  std::string key;
  std::vector<std::string> texts;
};

struct row_transaction {
  bool armed = false;
  bool open = false;
  std::vector<kept_message> kept;
};

row_transaction& state() {
  static row_transaction row;
  return row;
}

void show(const kept_message& message) {
  std::vector<const char*> texts;
  for (const std::string& text : message.texts) texts.push_back(text.c_str());
  fpopmsg_list(message.key.c_str(), texts);
}

// What the row met, told now that its transaction is over.
void tell_kept() {
  const std::vector<kept_message> kept = std::move(state().kept);
  state().kept.clear();
  for (const kept_message& message : kept) show(message);
}

}  // namespace

void line_transaction_arm(bool armed) { state().armed = armed; }

bool line_transaction_begin() {
  row_transaction& row = state();
  if (!row.armed || row.open) return true;
  if (dbi_beginx() < 0) {
    oi_system_error(dbstatus::error);
    return false;
  }
  row.open = true;
  return true;
}

bool line_transaction_open() { return state().open; }

void line_transaction_abort() {
  if (!state().open) return;
  state().open = false;
  dbi_abortx();
  tell_kept();
}

bool line_transaction_commit() {
  if (!state().open) return false;
  state().open = false;
  const bool committed = dbi_commitx() >= 0;
  tell_kept();
  return committed;
}

void line_tell(const char* message_key, const std::vector<std::string>& texts) {
  kept_message message{message_key, texts};
  if (state().open && dbi_in_transaction())
    state().kept.push_back(std::move(message));
  else
    show(message);
}

void line_system_error(int status) { line_tell("system_error", {std::to_string(status)}); }

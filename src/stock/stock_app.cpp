// The stock routines' application state and messages.
#include "src/stock/stock_app.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/stock/stock_settings.h"
#include "src/stock/rows/stock_table.h"

namespace {

// A shortfall's pop-up: its title in the place of the message key, then its
// line and the key to press.
void shortfall_shown(const char* title, const std::vector<const char*>& lines) {
  allowkey(fkey::accept, fkey::abandon, fkey::confirm, 0);
  poplist(title, lines.at(0), lines.at(1), nullptr);
}

}  // namespace

StockAppScope::StockAppScope() {
  saveapp(saved_);
  setapp("st", "lifo_fifo", 10);
}

StockAppScope::~StockAppScope() { restapp(saved_); }

bool StockOperatorPresent() { return stock_settings.stock_run_mode < 2; }

std::string StockKeyText(const stock_rec* stock) {
  const char* key = reinterpret_cast<const char*>(stock);  // warehouse and product lead the row
  std::string text(key, strnlen(key, 22));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool StockRowHeld(LockWait& wait, const char* message_key, const char* key) {
  if (StockOperatorPresent() && !run_attended()) {
    if (wait.again()) return true;
    printlog(fmsg(message_key, key, 0), 0);
    return false;
  }
  // Inside a transaction the operator is not asked: its rows would stay held
  // as long as the message stood. The wait is bounded, and a row still held
  // is told once the transaction has ended.
  if (StockOperatorPresent() && dbi_in_transaction()) {
    if (wait.again()) return true;
    tell_after_transaction(message_key, key, 0);
    return false;
  }
  StockShow(message_key, key);
  return StockOperatorPresent();
}

int StockReadLocked(int handle, const char* key, void* row, int length, const char* held_message) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key);
  LockWait wait(std::string("row ") + buffer);
  for (;;) {
    const int status = ARead(handle, readmode::exact, buffer, 1, lockflag::lock, row, length);
    if (status != dbstatus::locked || !StockRowHeld(wait, held_message, buffer)) return status;
  }
}

void StockShowList(const char* key, const std::vector<const char*>& texts) {
  if (StockOperatorPresent()) {
    // No pop-up stands while the open transaction holds its rows: the
    // operator is told once it has ended (at once with none open).
    std::vector<std::string> kept;
    for (const char* text : texts) kept.emplace_back(text ? text : "");
    tell_after_transaction_list(key, kept);
    return;
  }
  std::vector<const char*> list = texts;
  list.push_back(nullptr);
  const std::string text = fmsg_list(key, list.data());
  printlog(text.c_str(), 0);
}

bool StockReadFailed(int status) {
  if (!read_failed(status)) return false;
  const std::string why = dbi_error_text();
  StockShow("rows_not_read", why.c_str());
  return true;
}

void StockShortfall(const char* title_key, const char* line_key, const stock_rec* stock, double done, double asked,
                    int decimals) {
  char done_text[32], asked_text[32];
  std::snprintf(done_text, sizeof done_text, "%.*f", decimals, done);
  std::snprintf(asked_text, sizeof asked_text, "%.*f", decimals, asked);
  const std::string title = fmsg(title_key, StockKeyText(stock).c_str(), 0);
  const std::string line = fmsg(line_key, done_text, asked_text, 0);
  if (!StockOperatorPresent()) {
    printlog(title.c_str(), line.c_str(), 0);
    return;
  }
  const std::string press = fmsg("press_label", getlabel(fkey::confirm), 0);
  tell_after_transaction_list(title.c_str(), {line, press}, shortfall_shown);
}

// The stock routines' application state and messages.
#include "src/stock/stock_app.h"

#include <string>

#include "platform/core/appstate.h"
#include "platform/core/lock_wait.h"
#include "platform/core/messages.h"
#include "platform/core/printlog.h"
#include "platform/screen/popups.h"
#include "src/stock/stock_settings.h"

StockAppScope::StockAppScope() {
  saveapp(saved_);
  setapp("st", "lifo_fifo", 10);
}

StockAppScope::~StockAppScope() { restapp(saved_); }

bool StockOperatorPresent() { return stock_settings.stock_run_mode < 2; }

bool StockRowHeld(LockWait& wait, const char* message_key, const char* key) {
  if (StockOperatorPresent() && !run_attended()) {
    if (wait.again()) return true;
    printlog(fmsg(message_key, key, 0), 0);
    return false;
  }
  StockShow(message_key, key);
  return StockOperatorPresent();
}

void StockShowList(const char* key, const std::vector<const char*>& texts) {
  if (StockOperatorPresent()) {
    fpopmsg_list(key, texts);
    return;
  }
  std::vector<const char*> list = texts;
  list.push_back(nullptr);
  const std::string text = fmsg_list(key, list.data());
  printlog(text.c_str(), 0);
}

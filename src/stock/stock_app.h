// What every stock routine does around its work: the stock message and
// form files are current while it runs, and its messages go to the operator,
// or to the run's log when there is none.
#pragma once

#include <string>
#include <vector>

#include "platform/globals/globals.h"

// Makes module "st", program "lifo_fifo" current; the caller's return on
// every way out.
class StockAppScope {
 public:
  StockAppScope();
  ~StockAppScope();
  StockAppScope(const StockAppScope&) = delete;
  StockAppScope& operator=(const StockAppScope&) = delete;

 private:
  char saved_[APPSTATE_SIZE];
};

// Shows the message with its texts: a pop-up with an operator
// (stock_run_mode below 2), else a line of the run's log.
void StockShowList(const char* key, const std::vector<const char*>& texts);
template <class... Texts>
void StockShow(const char* key, Texts... texts) {
  StockShowList(key, {texts...});
}
// Whether an operator watches the run (stock_run_mode below 2).
bool StockOperatorPresent();

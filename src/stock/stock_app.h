// What every stock routine does around its work: the stock message and
// form files are current while it runs, and its messages go to the operator,
// or to the run's log when there is none.
#pragma once

#include <cstring>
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
// A read whose status is a failure rather than an answer (a table that
// failed, src/common/row_status.h): the operator, or the run's log, is told
// why. Whether it failed.
bool StockReadFailed(int status);
// Whether a movement's module code (null: none) is the one named.
inline bool ModuleIs(const char* module, const char* code) { return module && std::strcmp(module, code) == 0; }

// Whether an operator watches the run (stock_run_mode below 2).
bool StockOperatorPresent();

struct stock_rec;
// Tells that less was moved than asked: the title message (with the
// warehouse and product text) and the line message (done and asked, at the
// decimals) in a pop-up that waits for F9, F1 or the confirm key its last
// line names ("press_label") with an operator (once the transaction open
// has ended), else as a line of the run's log.
void StockShortfall(const char* title_key, const char* line_key, const stock_rec* stock, double done, double asked,
                    int decimals);
// The warehouse and product of the stock row as one text without trailing
// blanks, as the messages name it.
std::string StockKeyText(const stock_rec* stock);

class LockWait;
// A stock row or queue record another user holds: with an operator at a
// terminal the message is shown and the row read again (inside a
// transaction the wait is bounded instead, and the message told once it has
// ended, if the row is still held); in a run without
// one the wait is bounded (once it passes, the message goes to the run's
// log); with no operator at all (stock_run_mode 2 or more) the message goes
// to the log and the work is given up. Whether to read again.
bool StockRowHeld(LockWait& wait, const char* message_key, const char* key);

// Reads the row of the key (key 1) with its lock through the handle,
// showing the message (or waiting, as StockRowHeld) while another user
// holds it. The read's status; -8 when the wait was given up.
int StockReadLocked(int handle, const char* key, void* row, int length, const char* held_message);

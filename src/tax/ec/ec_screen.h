// The frame of every EC screen: the caller's application kept, "sy",
// "ec_trade" current, the form opened and used, and all of it undone when
// the screen ends; the keys that end the screen's input; the module's
// messages shown from inside other programs.
#pragma once

#include <vector>
#include <string>

#include "platform/core/run/appstate.h"

class EcScreen {
 public:
  // number: the setapp number the screen runs under.
  EcScreen(const char* form, int number);
  ~EcScreen();
  EcScreen(const EcScreen&) = delete;
  EcScreen& operator=(const EcScreen&) = delete;

  bool opened() const { return opened_; }
  const char* form() const { return form_.c_str(); }

 private:
  char saved_[APPSTATE_SIZE] = {};
  std::string form_;
  bool opened_ = false;
};

// The function keys that end the next input (the others are refused).
void ec_input_keys(const std::vector<int>& keys);

// A message of the EC module in a pop-up, whatever application is current
// (the statistics and VAT-number routines run inside their callers'); the
// text may be null. The key pressed; met inside the run transaction (an
// invoice's statistics rows), it is told once the transaction ends, and 0.
int ec_popmsg(const char* key, const char* text);

// After a read of an EC row that did not find it: true, with the pop-up
// "ec_row_not_read" naming the key, when the row could not be read rather
// than is missing, so that a screen neither shows it empty nor writes it new.
bool ec_row_unreadable(const char* key);

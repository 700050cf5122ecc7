// The frame of the EC screens and the keys of their input.
#include "src/tax/ec/ec_screen.h"

#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/told_after.h"
#include "src/tax/ec/ec_row_access.h"

// The caller's application is saved before setapp replaces it, for the destructor to put back.
EcScreen::EcScreen(const char* form, int number) : form_(form) {
  saveapp(saved_);
  setapp("sy", "ec_trade", number);
  opened_ = openform(form) >= 0;
  if (opened_) useform(form);
}

// The application is restored even when the form did not open.
EcScreen::~EcScreen() {
  setkeys(0);
  fkeys(0);
  if (opened_) closform(form_.c_str());
  restapp(saved_);
}

// Each key is followed by 1 and a 0 ends the list: two keys a and b give a, 1, b, 1, 0.
void ec_input_keys(const std::vector<int>& keys) {
  std::vector<int> pairs;
  for (int key : keys) {
    pairs.push_back(key);
    pairs.push_back(1);
  }
  pairs.push_back(0);
  setkeys_list(pairs);
}

int ec_popmsg(const char* key, const char* text) {
  ScopedApp app("sy", "ec_trade");
  if (dbi_in_transaction()) {
    tell_after_transaction_list(key, text ? std::vector<std::string>{text} : std::vector<std::string>{});
    return 0;
  }
  return fpopmsg(key, text, 0);
}

// Ask directly after the read in question, since the next EC read resets the status.
bool ec_row_unreadable(const char* key) {
  if (!ec_last_read_failure()) return false;
  ec_popmsg("ec_row_not_read", key);
  return true;
}

// The frame of the EC screens and the keys of their input.
#include "src/tax/ec/ec_screen.h"

#include <vector>

#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"

EcScreen::EcScreen(const char* form, int number) : form_(form) {
  saveapp(saved_);
  setapp("sy", "ec_trade", number);
  opened_ = openform(form) >= 0;
  if (opened_) useform(form);
}

EcScreen::~EcScreen() {
  setkeys(0);
  fkeys(0);
  if (opened_) closform(form_.c_str());
  restapp(saved_);
}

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
  return fpopmsg(key, text, 0);
}

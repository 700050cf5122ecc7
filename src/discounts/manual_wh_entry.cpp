// Warehouse entry for a free product.
#include "src/discounts/manual_wh_entry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/appstate.h"
#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen_session.h"

namespace {
constexpr const char* form = "manual_wh_entry";
}  // namespace

int manual_wh_entry(char* stock_key) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("op", "manual_wh_entry", 0);
  if (openform(form) < 0) {
    restapp(saved);
    return 0;
  }
  fkeys(fmsg("man_wh_keys", 0), 0);
  char product[23];
  std::snprintf(product, sizeof product, "%.20s", stock_key + 2);
  char warehouse[3];
  std::snprintf(warehouse, sizeof warehouse, "%.2s", stock_key);
  putfield(form, "prod", product, 0);
  int accepted = 0;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    getfield(form, 1, 1, "wh", warehouse, "S2", 0);
    if (*Getfnkey() == fkey::abandon) break;
    if (*Getfnkey() != fkey::accept) continue;
    char key[23];
    std::snprintf(key, sizeof key, "%-2.2s%-20.20s", warehouse, product);
    std::memcpy(stock_key, key, 22);
    accepted = 1;
    break;
  }
  fkeys(0);
  closform(form);
  screen_show();
  restapp(saved);
  return accepted;
}

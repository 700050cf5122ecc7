// What every charge screen does around its input: it runs as program
// "charge_scheme_entry" of module "op" whoever calls it, with its form open,
// and gives the caller's application back when it ends.
#pragma once

#include <string>

#include "platform/core/run/appstate.h"
#include "src/charges/charge_rows.h"
#include "src/charges/scheme_rows.h"

class charge_screen_frame {
 public:
  explicit charge_screen_frame(const char* form);
  ~charge_screen_frame();
  charge_screen_frame(const charge_screen_frame&) = delete;
  charge_screen_frame& operator=(const charge_screen_frame&) = delete;

 private:
  const char* form_;
  char saved_[APPSTATE_SIZE];
};

// Display mode: waits for F9.
void charge_display_wait();
// After a charge's rows were written (or not): the save step; the message
// "charge_not_saved" when either failed. -1 saved, 0 not.
int charge_save_finish(bool written, const cgchgsch_rec& header, cgchcode_rec* charge, const char* charge_code,
                       const std::string& split_discount, const std::string& threshold_kind);

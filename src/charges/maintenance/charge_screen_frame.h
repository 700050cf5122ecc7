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
// Whether a screen refuses a stored charge in maintenance mode because a
// read of its rows failed since the count of failed reads was taken (just
// before the screen's load): it then says "charge_not_read". Saving would
// replace the stored charge with the blank or short lines the load gave.
bool charge_load_refused(const char* charge_code, int mode, int failed_before);
// The transaction of a charge and of the caller's rows that stand with it
// (a scheme's rule and header). The caller arms it by making one before it
// runs a charge screen; the screen begins it only once its input has been
// accepted, just before it writes (charge_write_begins), so that no
// transaction waits on the operator; the caller ends it after the screen.
// Without one armed a screen writes as it goes.
class ChargeDocument {
 public:
  ChargeDocument();
  // One not ended is rolled back.
  ~ChargeDocument();
  ChargeDocument(const ChargeDocument&) = delete;
  ChargeDocument& operator=(const ChargeDocument&) = delete;
  // Commits what the screen and the caller wrote: true when it stands, or
  // when nothing was begun.
  bool commit();
  // Rolls back what was written (or fails the caller's transaction).
  void fail(const char* why);
};
// Called by a screen just before it writes a charge's rows.
void charge_write_begins();
// After a charge's rows were written (or not): the save step; the message
// "charge_not_saved" when either failed, once the armed transaction has
// been rolled back. -1 saved, 0 not.
int charge_save_finish(bool written, const cgchgsch_rec& header, cgchcode_rec* charge, const char* charge_code,
                       const std::string& split_discount, const std::string& threshold_kind);

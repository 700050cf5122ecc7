// The sub-form and new-record hooks.
#include "src/datafile/screen_hooks.h"

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"

namespace {

// Saves the application environment and restores it at once.
void keep_environment() {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  restapp(saved);
}

}  // namespace

void clear_background_before() {}
void clear_screen_before() {}
void clear_screen_after() {}
void clear_background_after() {}
void new_record_popup() { keep_environment(); }
void new_record_message() { keep_environment(); }

// The new-record message switches.
#include "src/common/new_record_messages.h"

#include "platform/core/appstate.h"
#include "platform/globals/globals.h"

namespace {

// Whatever a switch does to the application context is undone.
void with_application_kept() {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  restapp(saved);
}

}  // namespace

void new_record_message() { with_application_kept(); }
void new_record_popup() { with_application_kept(); }

// Program option name and descriptions.
#include "platform/core/run/program_info.h"

#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"

namespace {
std::string& option_name() {
  static std::string name;
  return name;
}
}  // namespace

// The pointer holds only until the next setprogname.
const char* getprogname() { return option_name().empty() ? nullptr : option_name().c_str(); }

void setprogname(const char* option) { option_name() = option ? option : ""; }

// Message lookup follows the application state, so that is switched to the shared file and put
// back before returning. The static copy lasts until the next description found.
const char* prognamedesc(const char* program) {
  if (!program || !*program) return nullptr;
  static std::string description;
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("sy", "programs", 0);
  bool found = message_exists(program);
  if (found) description = fmsg(program, 0);
  restapp(saved);
  return found ? description.c_str() : nullptr;
}

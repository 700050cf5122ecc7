// A form of a module's program held for the length of a screen: the
// caller's application saved, the module and program named, the form opened
// and made current, and all of it undone, with the ending keys and legend
// cleared, when the holder goes.
#pragma once

#include <string>

#include "platform/core/run/appstate.h"

class AppForm {
 public:
  AppForm(const char* module, const char* program, const char* form);
  ~AppForm();
  AppForm(const AppForm&) = delete;
  AppForm& operator=(const AppForm&) = delete;

  bool opened() const { return opened_; }

 private:
  char saved_[APPSTATE_SIZE] = {};
  std::string form_;
  bool opened_ = false;
};

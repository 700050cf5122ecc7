// Application state: which module and program are current (this selects the
// message, form and print files), saved and restored around calls into
// shared code.
#pragma once

#include "platform/globals/globals.h"

void setapp(const char* module, const char* program, int n);
void saveapp(char* buffer);          // APPSTATE_SIZE bytes
void restapp(const char* buffer);
const char* getprog();               // the running program's name

// Saves the application state, makes the module and program current, and
// restores the state when it goes (on every way out of its scope).
class ScopedApp {
 public:
  ScopedApp(const char* module, const char* program) {
    saveapp(saved_);
    setapp(module, program, 0);
  }
  ~ScopedApp() { restapp(saved_); }
  ScopedApp(const ScopedApp&) = delete;
  ScopedApp& operator=(const ScopedApp&) = delete;

 private:
  char saved_[APPSTATE_SIZE] = {};
};

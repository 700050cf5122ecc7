// setapp, saveapp, restapp and the program name.
#include "platform/core/run/appstate.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"

// Sets the current module and program in shared globals, and saves and restores that state around
// other calls. Names are cut to 9 and 31 characters; null becomes empty.
void setapp(const char* module, const char* program, int n) {
  std::snprintf(Get_module(), 10, "%s", module ? module : "");
  std::snprintf(Getc_appid(), 32, "%s", program ? program : "");
  *Get_setapp_n() = n;
}

void saveapp(char* buffer) { appstate_save(buffer); }

void restapp(const char* buffer) { appstate_restore(buffer); }

const char* getprog() { return Getc_appid(); }

// A row read under lock, the operator told while another user holds it.
#include "src/release/b2b/locked_read.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"

int read_locked_telling(int file, const std::string& wanted, void* row, const char* locked_message, const char* shown) {
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", wanted.c_str());
    if (FileRead(file, 2, "D", 1, key, 1, row, 0)) return 1;
    if (*Geterrcode() != dbstatus::locked) return 0;
    fpopmsg(locked_message, shown, 0);
  }
}

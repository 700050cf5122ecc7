// Entries in the system log.
#include "src/common/system_log.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"

// Writes to the log that sysopen gives, and writes nothing when it gives none. A stamped entry
// switches to the "system" application for its heading and puts the caller's back at the end,
// whether or not the log opened. The note of a changed field adds a single line without heading or
// switch.
void syslog_entry_list(const std::vector<const char*>& texts) {
  // Taken before setapp, so that the heading names the caller's module and program.
  const std::string module = Get_module(), program = getprog();
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("sy", "system", 0);
  FILE* log = sysopen();
  if (log) {
    useprint("log_header", log);
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    printfld("header", "module", module.c_str(), "program", program.c_str(), "date", Getsysdate(),
             "time", Getsystime(), "user", ch_getuser(), "device", getdev(), 0);
    for (const char* text : texts) std::fprintf(log, "\t%-s\n", text);
    std::fprintf(log, "\n");
    endprint("log_header");
    sysclose(log);
  }
  restapp(saved);
}

void log_field_change(const char* text1, const char* text2, const char* text3) {
  FILE* log = sysopen();
  if (!log) return;
  std::fprintf(log, "\t%-s\n", fmsg("field_change", text1, text2, text3, 0));
  sysclose(log);
}

// The system-log entry of a stored fixed-asset template.
#include "src/assets/fixed_assets/fa_template_log.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"

// Writes one system-log entry through the "sys_form" layout, refreshing the global date and time
// before the header prints them; when the log cannot be opened it returns silently, and the stored
// template is unaffected.
void fa_template_log(const char* template_no, bool existed) {
  FILE* log = sysopen();
  if (!log) return;
  useprint("sys_form", log);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  // Both texts are held in strings because the print blocks receive only pointers into them.
  const std::string action = fmsg("fa_fate", 0);
  const std::string message = fmsg(existed ? "fate_exists_log" : "fate_new_log", template_no, 0);
  print_block("header", {{"program", 0, getprog()},
                         {"date", 0, Getsysdate()},
                         {"time", 0, Getsystime()},
                         {"user", 0, ch_getuser()},
                         {"action", 0, action.c_str()}});
  print_block("details", {{"message", 0, message.c_str()}});
  endprint("sys_form");
  sysclose(log);
}

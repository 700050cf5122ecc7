/*
 * Reports a run's progress and writes its log entries. Progress goes to a pop-up when the run has
 * a screen; otherwise it goes to the terminal, where progress_rewrite compares the new line with
 * the remembered one and produces only the characters needed to change it. That memory and the
 * run's settings are kept per thread. The log calls share one routine and differ in the form they
 * print.
 */
#include "src/qel/run/run_log.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/run/user.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/qel/compile/driver.h"

namespace qel {
namespace {

// The terminal line holds at most this many characters.
constexpr std::size_t kProgressLine = 49;

struct progress_state {
  std::string shown;  // the line on the terminal, empty for none
  std::string rewrite;
  std::FILE* terminal = nullptr;
};

progress_state& progress_line() {
  thread_local progress_state p;
  return p;
}

// The logging flag is not tested here, so a caller that honours it must do so first. If the log
// cannot be opened the entry is dropped silently.
void run_log_entry(const char* form, const char* report_name, const char* text) {
  const std::string module = Get_module(), program = getprog();
  // Fills the date and time fields that the form prints below.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  std::FILE* log = sysopen();
  if (!log) return;
  useprint("system_log", log);
  printfld(form, "module", module.c_str(), "option", program.c_str(), "user", ch_getuser(), "device", getdev(),
           "sysdate", Getsysdate(), "systime", Getsystime(), "syspdate", Getsyspdate(), "reportname",
           report_name ? report_name : "", "message", text ? text : "", 0);
  sysclose(log);
  endprint("system_log");
}

}  // namespace

run_flags& run_settings() {
  thread_local run_flags flags;
  return flags;
}

// Going from "Read: 10" to "Read: 9" keeps six characters, so the result is two backspaces, "9",
// then a blank and a backspace to wipe the old last digit. The returned text lasts until the next
// call in this thread.
const char* progress_rewrite(const char* line) {
  progress_state& p = progress_line();
  std::string next(line);
  if (next.size() > kProgressLine) next.resize(kProgressLine);
  std::size_t common = 0;
  while (common < p.shown.size() && common < next.size() && p.shown[common] == next[common]) ++common;
  p.rewrite.assign(p.shown.size() - common, '\b');
  p.rewrite.append(next, common, std::string::npos);
  if (p.shown.size() > next.size()) {
    const std::size_t tail = p.shown.size() - next.size();
    p.rewrite.append(tail, ' ');
    p.rewrite.append(tail, '\b');
  }
  p.shown = next;
  return p.rewrite.c_str();
}

// With the shown line forgotten, the next rewrite starts without backspaces.
void progress_reset() { progress_line() = progress_state{}; }

void progress(const char* what, const char* state) {
  // Comes before the test of the flag, so interrupts are noticed with the display off too.
  qel_interrupt_check();
  const run_flags& flags = run_settings();
  if (!flags.progress) return;
  const std::string line = std::string(what ? what : "") + ": " + (state ? state : "");
  if (flags.operator_present) {
    popup("Progress", "", line.c_str(), nullptr);
    return;
  }
  progress_state& p = progress_line();
  // Opened on first use and kept. After a failed open the next call tries again.
  if (!p.terminal) p.terminal = topen("/dev/tty", "w", 0);
  if (!p.terminal) return;
  std::fputs(progress_rewrite(line.c_str()), p.terminal);
  // The text has no newline, so without the flush it could stay in the buffer.
  std::fflush(p.terminal);
}

void start_log(const char* report_name) { run_log_entry("start_log", report_name, ""); }
void end_log(const char* report_name) { run_log_entry("end_log", report_name, ""); }
void update_log(const char* report_name, const char* text) { run_log_entry("update_log", report_name, text); }

}  // namespace qel

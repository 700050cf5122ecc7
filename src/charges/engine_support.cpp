// The charge engine's trace switch, error level and message report.
#include "src/charges/engine_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"

// Decides what the engine traces, logs and shows. The trace switch and the error level are each
// read on first use and kept in a static, so a later change of setting has no effect in the same
// run. Other parts build a text with cg_message and pass it to CGReportError, which acts by the
// level. Both the level and the message lookup put the status code back, so reporting does not
// disturb the status a caller has yet to examine.
int CGDebugOn() {
  static int trace_switch = 1;  // 1: not read yet
  if (trace_switch == 1) {
    const char* setting = std::getenv("VORDACGDEBUG");
    trace_switch = setting && std::strcmp(setting, "Y") == 0 ? -1 : 0;
  }
  return trace_switch;
}

void cg_trace(const char* format, ...) {
  if (!CGDebugOn()) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fflush(stderr);
}

int CGErrorLevel() {
  static int level = -1;  // not read yet
  if (level < 0) {
    const int status = *Geterrcode();
    const char* setting = SysKeyValue("CGERROR", "00");
    // The match is exact, so the default "00", or "warning" in small letters, gives level 0.
    level = std::strcmp(setting, "ABANDON") == 0 ? 2 : std::strcmp(setting, "WARNING") == 0 ? 1 : 0;
    *Geterrcode() = status;
  }
  return level;
}

namespace {
// The warning's text stands in the place of the message key.
void cg_warning_shown(const char* text, const std::vector<const char*>& lines) {
  // Only the first extra line is shown; cg_tell_operator never passes more than one.
  poplist(text, lines.empty() ? nullptr : lines.front(), nullptr);
}
}  // namespace

void cg_tell_operator(const char* text, const char* second_line) {
  if (!run_attended()) return;
  std::vector<std::string> lines;
  if (second_line) lines.emplace_back(second_line);
  tell_after_transaction_list(text, lines, cg_warning_shown);
}

void CGReportError(const char* text) {
  const int level = CGErrorLevel();
  // Logged before the level is acted on, since aborterr ends the run.
  printlog(text, 0);
  if (level == 2) aborterr(text);
  // A charge's save reports inside its transaction: the warning waits for
  // its end.
  if (level == 1 && run_attended()) tell_after_transaction_list(text, {}, cg_warning_shown);
}

std::string cg_message(const char* key, std::initializer_list<const char*> texts) {
  const int status = *Geterrcode();
  std::vector<const char*> list(texts);
  // The null marks the end of the list, as only the bare pointer is passed on.
  list.push_back(nullptr);
  std::string text;
  {
    // The inner block ends the application switch before the status is restored, so that changes
    // made while switching back are undone too.
    ScopedApp app("ce", "ce_charge_calc");
    text = fmsg_list(key, list.data());
  }
  *Geterrcode() = status;
  return text;
}

char* CGStripQuotes(char* text) {
  if (!text) return text;
  // Moving strlen bytes from the second character on includes the terminator. A text "AB" in
  // quotes loses the first quote here and is cut at the second below, leaving AB.
  if (text[0] == '"') std::memmove(text, text + 1, std::strlen(text));
  if (char* quote = std::strchr(text, '"')) *quote = '\0';
  return text;
}

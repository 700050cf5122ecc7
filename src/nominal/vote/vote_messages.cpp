// The vote ledger's messages.
#include "src/nominal/vote/vote_messages.h"

#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/common/system_log.h"

namespace {
// Set only once a box is really up, so vl_progress_end can be called after any posting without
// closing a box that was never opened.
bool progress_shown = false;
}

void vl_message(const char* key, const char* a, const char* b) {
  if (run_attended()) {
    fpopmsg(key, a ? a : "", b ? b : "", 0);
    return;
  }
  // Without an operator the same filled text goes to the system log, so the run does not stop
  // here.
  const std::string text = fmsg(key, a ? a : "", b ? b : "", 0);
  syslog_entry(text.c_str(), nullptr);
}

void vl_progress(const char* key) {
  if (!run_attended()) return;
  popup(fmsg(key, 0), nullptr);
  progress_shown = true;
}

void vl_progress_end() {
  if (!progress_shown) return;
  popdown();
  progress_shown = false;
}

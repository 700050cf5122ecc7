// The transaction of one commitment posting document and its report.
#include "src/purchasing/commitments/commitment_document.h"

#include <utility>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/common/system_log.h"

namespace {

struct commitment_kept {
  int open = 0;  // commitment documents open
  std::vector<std::vector<std::string>> popups;
};
commitment_kept& kept() {
  static commitment_kept state;
  return state;
}

void commitment_show(const std::vector<std::string>& lines) {
  std::vector<const char*> texts;
  for (const std::string& line : lines) texts.push_back(line.c_str());
  poplist_list(texts);
}

// Once the outermost document has ended, what it kept is told.
void commitment_told() {
  if (--kept().open > 0) return;
  const std::vector<std::vector<std::string>> popups = std::move(kept().popups);
  kept().popups.clear();
  for (const auto& lines : popups) commitment_show(lines);
}

}  // namespace

void commitment_tell(std::vector<std::string> lines) {
  if (kept().open > 0)
    kept().popups.push_back(std::move(lines));
  else
    commitment_show(lines);
}

commitment_document::commitment_document(std::string what) : what_(std::move(what)) { ++kept().open; }

commitment_document::~commitment_document() {
  if (ended_) return;
  rows_.fail("rows that belong together were left half written");
  commitment_told();
}

bool commitment_document::end() {
  const char* failed = dbi_failedx();
  const std::string why = failed ? failed : "";
  // Inside the caller's transaction the commit leaves a failed one to the
  // caller, who rolls it back: this document has not stood either way.
  const bool stood = rows_.commit() && why.empty();
  const std::string reason = stood || !why.empty() ? why : std::string(dbi_error_text());
  if (!ended_) {
    ended_ = true;
    commitment_told();
  }
  if (stood) return true;
  syslog_entry("commitment posting rolled back, nothing of it stored", what_.c_str(), reason.c_str(), nullptr);
  return false;
}

bool commitment_written(bool done, const std::string& what) {
  return done || document_failed(what + " could not be written");
}

bool commitment_row_wait(LockWait& wait, const char* message, const char* text1, const char* text2,
                         const char* text3) {
  if (wait.again()) return true;
  if (run_attended()) {
    ScopedApp app("po", "commitment_posting");
    // The key fields without their padding, so the line fits the pop-up.
    const std::string texts[] = {trimmed_right(text1), trimmed_right(text2), trimmed_right(text3)};
    commitment_tell({fmsg(message, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), 0)});
  }
  return false;
}

// The data file layer's calls into the screen, the log and the sleeper, with
// the plain forms used until the screen library is wired in: pop-up lines go
// to standard error and answer the confirm key, a deletion is never
// confirmed, the company browse chooses nothing.
#include "src/datafile/outside_calls.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/core/messages.h"
#include "platform/globals/keys.h"

namespace {

int pop_lines_to_stderr(const std::vector<std::string>& lines, bool) {
  for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
  return fkey::confirm;
}

int confirm_nothing(int, const char*) { return 0; }

int choose_no_company(char*, int (*)(const workdir_rec*)) { return 0; }

const char* plain_key_label(int key) {
  static char label[8];
  if (key == fkey::confirm) return "RETURN";
  std::snprintf(label, sizeof label, "F%d", key);
  return label;
}

void log_to_stderr(const char* first, const char* second) {
  std::fprintf(stderr, "%s\n%s\n", first ? first : "", second ? second : "");
}

void sleep_for_seconds(int seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

}  // namespace

DatafileOutsideCalls& datafile_outside_calls() {
  static DatafileOutsideCalls calls{pop_lines_to_stderr, confirm_nothing, choose_no_company,
                                    plain_key_label,     log_to_stderr,   sleep_for_seconds};
  return calls;
}

std::string join_captions(const char* first_key, const char* second_key) {
  std::string joined = fmsg(first_key, 0);
  joined += "  ";
  joined += fmsg(second_key, 0);
  return joined;
}

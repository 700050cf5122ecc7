// The environment's stand-ins for the signed-on user and the clock, the
// company setting that allows them, and their notes in the system log.
#include "platform/core/run/run_overrides.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/database.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"

namespace {

// The answer for one sysdir.m, known by its file and the time it last
// changed as a whole (a company made again in its place is read again).
struct Answer {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  bool known = false;
  bool allowed = false;
};

bool same_file(const Answer& a, const struct stat& st) {
  return a.known && a.device == st.st_dev && a.inode == st.st_ino && a.changed.tv_sec == st.st_ctim.tv_sec &&
         a.changed.tv_nsec == st.st_ctim.tv_nsec;
}

struct Notes {
  bool on = false;
  std::set<std::string> consulted;  // the settings noted already
  std::vector<std::string> unwritten;
};

Notes& notes() {
  static Notes n;
  return n;
}

// The clock's own time: a note tells when the run truly used the setting.
std::string clock_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char when[32];
  std::strftime(when, sizeof when, "%d/%m/%Y %H:%M:%S", &local);
  return when;
}

// The setting's value as it may stand in a log line: no control characters.
std::string printable(const char* value) {
  std::string text = value;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

void note(const char* name, const char* value, bool acts) {
  Notes& n = notes();
  if (!n.on || !n.consulted.insert(name).second) return;
  n.unwritten.push_back(clock_text() + " " + name + "=\"" + printable(value) + "\" " +
                        (acts ? "acts for this run of account " : "is ignored for this run of account ") +
                        os_account() + ": the company is " + (acts ? "" : "not ") + "a test company (" +
                        kTestCompanyKey + ")");
}

// At the end of a run, the notes no log entry of the run has taken.
void write_at_finish() {
  if (notes().unwritten.empty()) return;
  const int status = *Geterrcode();
  sysclose(sysopen());
  *Geterrcode() = status;
}

// Whether the company allows the settings: 1 yes, 0 no, -1 no company here.
int company_answer() {
  static Answer answer;
  struct stat st {};
  // The company as made (its database's lock file, or the server's file):
  // a company made again is asked again.
  const char* company = company_file();
  const std::string made = company && std::string(company) == storage::Database::kFileName
                               ? std::string(company) + storage::Database::kLockSuffix
                               : std::string(company ? company : "");
  if (!company || ::stat(made.c_str(), &st) != 0) return -1;
  if (!same_file(answer, st)) {
    std::string value;
    answer = {st.st_dev, st.st_ino, st.st_ctim, true, peek_system_key(kTestCompanyKey, value) == 0 && value == "YES"};
  }
  return answer.allowed ? 1 : 0;
}

}  // namespace

bool company_allows_overrides() { return company_answer() == 1; }

const char* run_override(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return nullptr;
  const int answer = company_answer();
  if (answer >= 0) note(name, value, answer == 1);
  return answer == 1 ? value : nullptr;
}

void note_run_overrides() {
  notes().on = true;
  onfinish(1, write_at_finish);
}

void write_run_override_notes(FILE* log) {
  Notes& n = notes();
  if (!log) return;
  for (const std::string& text : n.unwritten) std::fprintf(log, "%s\n", text.c_str());
  n.unwritten.clear();
}

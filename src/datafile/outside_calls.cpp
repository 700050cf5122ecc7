// The data file layer's calls into the screen library, the run's log and the
// sleeper.
#include "src/datafile/outside_calls.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/sleeping.h"

namespace {

// Fills the table of calls through which the data file layer reaches the screen, the log and the
// sleeper. The table is one static, built on first use and returned by reference, so a replaced
// entry stays in force for later callers. Told messages come back through pop_message, which looks
// up pop_lines in that table and so reaches a replacement too. The company browse shares a filter
// pointer and a title buffer with its callbacks, so a second browse must not start inside the
// first.
constexpr int kCompanyTable = 25;
constexpr int kBrowseInstance = 1;

int pop_lines_on_screen(const std::vector<std::string>& lines, bool f1_f9_only) {
  std::vector<const char*> texts;
  // The pointers borrow the texts of lines, which must stay unchanged until the list has been
  // answered.
  for (const std::string& line : lines) texts.push_back(line.c_str());
  if (f1_f9_only) allowkey(fkey::abandon, fkey::accept, 0);
  else allowkey(fkey::confirm, 0);
  return poplist_list(texts);
}

int confirm_on_screen(int handle, const char* text) { return confdel(handle, 0, text); }

// The company browse: the chosen row's code, filtered by the caller's check.
int (*company_filter)(const workdir_rec*) = nullptr;
char company_title[sizeof(workdir_rec::title) + 1];

int company_shown(char* row) {
  return company_filter == nullptr || company_filter(reinterpret_cast<const workdir_rec*>(row));
}

void format_title(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", gwdtitle(reinterpret_cast<const workdir_rec*>(row)));
}

int browse_companies_on_screen(char* code, int (*select)(const workdir_rec*)) {
  workdir_rec row{};
  const int handle = FileHandle(kCompanyTable, kBrowseInstance);
  if (handle < 0) return 0;
  // The row callback receives nothing but the row, so the caller's check reaches it through this
  // variable, set before the browse and cleared after it.
  company_filter = select;
  BrFormat(1, fmsg("directory_name", 0), 'S', 8, 0, row.code, 0);
  BrFormat(2, fmsg("directory_title", 0), 'S', 30, 0, company_title, 0);
  brfmtfld(2, format_title);
  BrFormat(3, fmsg("path", 0), 'S', 33, 0, row.path, 0);
  BrSelrec(company_shown, 0);
  // The browse works on a copy, cut to the field's size and always ended by a NUL, so the caller's
  // code stays as it was unless a row is accepted.
  char key[sizeof row.code] = {};
  std::strncpy(key, code, sizeof key - 1);
  browse(3, handle, key, static_cast<int>(sizeof key - 1), 1, reinterpret_cast<char*>(&row),
         static_cast<int>(sizeof row));
  company_filter = nullptr;
  if (*Getgotkey() != fkey::accept) return 0;
  // At most one character less than the field is copied, so the caller's buffer needs room for
  // sizeof row.code characters, the closing NUL included.
  const std::size_t length = strnlen(row.code, sizeof row.code - 1);
  std::memcpy(code, row.code, length);
  code[length] = '\0';
  return 1;
}

void log_to_run_log(const char* first, const char* second) { printlog(first, second, 0); }

void sleep_for_seconds(int seconds) { sleep_seconds(seconds); }

void pop_message(const char* key, const std::vector<const char*>& texts) {
  std::vector<const char*> list = texts;
  // The array is passed on without a count, so a null entry marks its end.
  list.push_back(nullptr);
  datafile_outside_calls().pop_lines({fmsg_list(key, list.data())}, false);
}

}  // namespace

DatafileOutsideCalls& datafile_outside_calls() {
  static DatafileOutsideCalls calls{pop_lines_on_screen, confirm_on_screen,
                                    browse_companies_on_screen, getlabel, log_to_run_log,
                                    sleep_for_seconds};
  return calls;
}

void datafile_tell(const char* key, const std::vector<std::string>& texts) {
  tell_after_transaction_list(key, texts, pop_message);
}

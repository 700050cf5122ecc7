// The per-period nominal posting files of a ledger batch and the
// multi-company code check.
#include "src/salesledger/posting_files/period_files.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/files.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/failed_tables.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/posting_lists.h"

namespace {

// The two-digit year of a line ("%-2.2s"): the year itself when shorter
// than three characters, else its third and fourth characters.
std::string two_digit_year(const char* year) {
  const std::string text = year ? year : "";
  char padded[3];
  // "2015" and "15" both give "15", so either spelling of a year compares equal. Shorter text is
  // padded: "5" gives "5 ", and a null or empty year gives two blanks.
  std::snprintf(padded, sizeof padded, "%-2.2s", text.size() < 3 ? text.c_str() : text.c_str() + 2);
  return padded;
}

// The period as a number 1 to 18, else 0.
int period_number(const char* period) {
  if (!period) return 0;
  char* end = nullptr;
  const long value = std::strtol(period, &end, 10);
  while (end && *end == ' ') ++end;
  // "03" and "3 " both give 3, as trailing blanks are skipped first. "", "3a", "0" and "19" give
  // 0, which the caller treats as a refused period.
  if (end == period || (end && *end) || value < 1 || value > nl_period_count) return 0;
  return static_cast<int>(value);
}

// Appends each line of the text to the list; false when one was not kept
// (or would not fit a list entry whole: a line cut would post wrong).
bool list_lines_write(LinkedList* list, const std::string& text) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    char line[posting_line_size] = {};
    // The length includes the newline, and one byte must stay for the NUL, so the longest line
    // kept has posting_line_size - 1 characters. Lines ahead of a refused one are already on the
    // list by then.
    if (end - start >= sizeof line) return false;
    std::snprintf(line, sizeof line, "%s", text.substr(start, end - start).c_str());
    if (!WriteListEntry(list, line)) return false;
    start = end;
  }
  return true;
}

// Gives back every posting list still registered for the files.
void period_lists_release(nl_period_files* files) {
  for (int kind = 0; kind < nl_year_kinds; ++kind)
    for (int period = 0; period < nl_period_count; ++period) {
      LinkedList*& list = files->listed[kind][period];
      if (!list) continue;
      int active = 0;
      // The release goes by owner, with the same slot address that was passed at creation. The
      // struct must therefore stay in one place from the first open until its lists are given
      // back.
      ConLinkedList(posting_list::release, posting_list::by_owner, &files->lists[kind][period], list, "", &active);
      list = nullptr;
    }
}

}  // namespace

// Must run before the first open, which tests the handles. It only clears the members and closes
// or releases nothing, so it is not for a struct still in use.
void nl_period_files_init(nl_period_files* files) { *files = nl_period_files{}; }

int nl_period_file_open(const char* nominal_year, const char* line_year, const char* line_period,
                        const char* header_current, const char* header_other, nl_period_files* files,
                        int* period_index, int* year_kind, const char* base_name) {
  const int period = period_number(line_period);
  if (period == 0) {
    *Geterrcode() = -1;
    return -1;
  }
  // With nominal year "2015", a line of "15" and "03" gets kind 0, index 2 and the ending ".T03".
  // A line of "16" and "11" gets kind 1, index 10 and ".N11".
  const int kind = two_digit_year(nominal_year) == two_digit_year(line_year) ? 0 : 1;
  *period_index = period - 1;
  *year_kind = kind;
  // An open handle means the header has been written, so later lines of the same period only need
  // the indices. The status code is left as it was on this path.
  if (files->handles[kind][period - 1]) return 0;
  char* name = files->names[kind][period - 1];
  std::snprintf(name, sizeof files->names[0][0], "%s.%-1.1s%02d", base_name, kind == 0 ? "T" : "N", period);
  std::FILE* file = topen(name, "w", 0);
  if (!file) {
    // Posting and discarding both go by the name, so a file that failed to open must not keep one.
    name[0] = '\0';
    *Geterrcode() = -1;
    return -1;
  }
  files->handles[kind][period - 1] = file;
  int active = 0;
  LinkedList* list = ConLinkedList(posting_list::create, posting_list::by_name, &files->lists[kind][period - 1],
                                   &files->lists[kind][period - 1], name, &active);
  // Without an active registration the entry stays null, and that null sends the lines to the
  // stream.
  files->listed[kind][period - 1] = active ? list : nullptr;
  // The handle and the list entry must be set before this call, which picks the header's
  // destination from them.
  nl_period_line_write(files, kind, period - 1, kind == 0 ? header_current : header_other);
  *Geterrcode() = 0;
  return 0;
}

void nl_period_line_write(nl_period_files* files, int year_kind, int period_index, const std::string& text) {
  // The file must have been opened first: with neither a list nor a stream there is nowhere to
  // write.
  LinkedList* list = files->listed[year_kind][period_index];
  if (!list)
    std::fputs(text.c_str(), files->handles[year_kind][period_index]);
  else if (!list_lines_write(list, text))
    files->write_failed = true;
}

bool nl_posting_file_close(std::FILE* file, const char* name) {
  // The stream's error state has to be read before fclose, which ends the stream. It also holds
  // failures of earlier writes that were not checked when they happened.
  const bool written = std::fflush(file) == 0 && !std::ferror(file);
  if (std::fclose(file) == 0 && written) return true;
  printlog(fmsg("nl_file_not_written", name, 0), 0);
  return false;
}

bool nl_period_files_close(nl_period_files* files) {
  for (int kind = 0; kind < nl_year_kinds; ++kind)
    for (int period = 0; period < nl_period_count; ++period) {
      std::FILE*& file = files->handles[kind][period];
      if (!file) continue;
      if (!nl_posting_file_close(file, files->names[kind][period])) files->write_failed = true;
      // Clearing the handle lets the close be called again, as discarding after posting does. The
      // failure mark is kept, so a repeated call still returns false.
      file = nullptr;
    }
  return !files->write_failed;
}

int nl_period_files_post(nl_period_files* files, const char* journal_number, nl_file_posting post) {
  // The files are one batch: a file cut short posts none of them.
  if (!nl_period_files_close(files)) {
    period_lists_release(files);
    return 0;
  }
  int result = -1;
  for (int kind = 0; kind < nl_year_kinds; ++kind)
    for (int period = 0; period < nl_period_count; ++period) {
      const char* name = files->names[kind][period];
      // The two results run opposite ways: -1 from the routine is a refusal, while -1 from this
      // function means all were posted. With no file opened the result is also -1.
      if (name[0] && post(name, journal_number) == -1) result = 0;
    }
  // The lists are released only after the last posting, because the posting takes the lines from
  // them. The names stay, so a later discard can still remove the files.
  period_lists_release(files);
  return result;
}

void nl_period_files_discard(nl_period_files* files) {
  nl_period_files_close(files);
  period_lists_release(files);
  for (auto& kind : files->names)
    for (char* name : kind)
      if (name[0]) {
        std::remove(rmc(name));
        name[0] = '\0';
      }
}

int nl_code_in_company(int master_handle, const char* post_flag, char* code, char company_letter,
                       const char* multi_company_flag) {
  if (std::strcmp(multi_company_flag, "YES") != 0 || std::strcmp(post_flag, "YES") != 0) return -1;
  // This changes the caller's own buffer, and the change stays even when the lookup fails: "0400"
  // for company 'B' becomes "B400".
  code[0] = company_letter;
  char key[32];
  std::snprintf(key, sizeof key, "%-16.16s", code);
  nlmast_rec master{};
  // A master table that cannot be read stops the run: its codes are not missing.
  return row_or_stop(dbi_read(master_handle, 1, key, 1, 0, &master, sizeof master), "nlmast.m") ? -1 : 0;
}

int multi_company_code_check(int master_handle, const char* post_flag, char* code, char company_letter,
                             const char* multi_company_flag) {
  if (nl_code_in_company(master_handle, post_flag, code, company_letter, multi_company_flag)) return -1;
  const char company[2] = {company_letter, '\0'};
  printlog(fmsg("multi_comp_err", company, code, 0), 0);
  return 0;
}

// The nominal posting files of a ledger batch in the normal period mode:
// one file per year kind (current nominal year or another) and period, each
// begun with its own header line and posted on its own; and the check that
// a nominal code belongs to the company of a multi-company batch.
#pragma once

#include <cstdio>
#include <string>

#include "src/datafile/list/linked_list.h"

inline constexpr int nl_period_count = 18;
inline constexpr int nl_year_kinds = 2;  // 0 the current nominal year, 1 any other

// The period files of one run: open streams (null when not open) and names
// ("base.T03", "base.N11"), by year kind and period index (period - 1).
// A file that could not be written whole marks the run's files failed.
// On the consolidation master a file's lines go to the posting list
// registered under its name instead (the file stays, empty, for the
// posting to find): lists holds the lists, listed the registered ones.
struct nl_period_files {
  std::FILE* handles[nl_year_kinds][nl_period_count];
  char names[nl_year_kinds][nl_period_count][24];
  bool write_failed;
  LinkedList lists[nl_year_kinds][nl_period_count];
  LinkedList* listed[nl_year_kinds][nl_period_count];
};

// Marks every file as not open.
void nl_period_files_init(nl_period_files* files);

// The file of a line of the year ("15" or "2015") and period ("01".."18"),
// opened with its year kind's header text on first use (the header goes to
// the file's posting list when one is registered for it). 0 with the indices
// set; -1 when the period is outside 1 to 18 or the file cannot be opened
// (nothing written; the status code -1).
int nl_period_file_open(const char* nominal_year, const char* line_year, const char* line_period,
                        const char* header_current, const char* header_other, nl_period_files* files,
                        int* period_index, int* year_kind, const char* base_name);

// Writes the text (one or more lines, each ending in a newline) to the
// file of the year kind and period index, or to its posting list. A line
// that could not be kept marks the run's files failed, so that the closing
// of the files posts none of them (a failed file write shows at its close).
void nl_period_line_write(nl_period_files* files, int year_kind, int period_index, const std::string& text);

// Closes a nominal posting file written through stdio: true when every line
// reached it (no write failed, the close sound). A file cut short is named
// in the system log with "nl_file_not_written"; it is never to be posted.
bool nl_posting_file_close(std::FILE* file, const char* name);

// Closes every open file (the names stay for the posting); false when one
// could not be written whole.
bool nl_period_files_close(nl_period_files* files);

// The routine that posts one closed posting file: 0 posted, -1 refused.
using nl_file_posting = int (*)(const char* file_name, const char* journal_number);

// Posts every file that was opened, current year first, periods in order,
// each through the posting routine given; a refusal does not stop the
// others. Lists the posting left registered are given back. -1 when all were posted, 0 when one was refused; 0 with none
// posted when one of the files could not be written whole.
int nl_period_files_post(nl_period_files* files, const char* journal_number, nl_file_posting post);

// Closes the files, gives back their posting lists and removes the files.
void nl_period_files_discard(nl_period_files* files);

// With the multi-company and post flags both "YES": the code's first
// character becomes the company letter and the code must be a nominal
// master (nlmast.m, key 1). -1 passes, 0 fails; otherwise -1 unchanged.
int nl_code_in_company(int master_handle, const char* post_flag, char* code, char company_letter,
                       const char* multi_company_flag);
// As nl_code_in_company; a failing code is written to the system log with
// "multi_comp_err".
int multi_company_code_check(int master_handle, const char* post_flag, char* code, char company_letter,
                             const char* multi_company_flag);

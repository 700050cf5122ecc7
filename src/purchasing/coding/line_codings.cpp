// The codings a purchase document line has on file.
#include "src/purchasing/coding/line_codings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dbi.h"
#include "platform/core/lock_wait.h"
#include "platform/core/messages.h"
#include "platform/core/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int coding_instance = 2;
constexpr int update_instance = 2;
constexpr int line_prefix_length = 23;

std::string line_prefix(const char* reference, char type) {
  char prefix[line_prefix_length + 1];
  std::snprintf(prefix, sizeof prefix, "%c%-22.22s", type, reference ? reference : "");
  return prefix;
}

std::string row_key(const ponlcode_rec& row) { return std::string(row.type, ponlcode_key_length); }

// The first coding at or after the key whose key starts with the prefix.
bool first_with_prefix(const std::string& from, const std::string& prefix, ponlcode_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", from.c_str());
  return FileReadFrom(ponlcode_file, coding_instance, 1, key, row) &&
         row_key(*row).compare(0, prefix.size(), prefix) == 0;
}

bool projects_installed() { return SysKeyYes("PR_INSTAL", "10") != 0; }

// The project row of a coding key, read without lock.
bool read_project_row(const std::string& key, ponlext_rec* row) {
  char text[121];
  std::snprintf(text, sizeof text, "%-29.29s", key.c_str());
  return FileRead(ponlext_file, 1, "D", 1, text, 0, row, 0) != 0;
}

// The project row of the line's first coding; left cleared when there is none.
void first_project_row(const char* reference, char type, ponlext_rec* row) {
  const std::string prefix = line_prefix(reference, type);
  ponlcode_rec coding{};
  if (!first_with_prefix(prefix, prefix, &coding) || !read_project_row(row_key(coding), row)) *row = ponlext_rec{};
}

// The project row's delete: read with lock, the operator told while another
// user holds it; without an operator the wait is bounded.
void delete_project_row(const std::string& key) {
  char text[121];
  std::snprintf(text, sizeof text, "%-29.29s", key.c_str());
  ponlext_rec row{};
  LockWait wait(std::string("purchase line project row ") + text);
  for (;;) {
    if (FileRead(ponlext_file, update_instance, "D", 1, text, 1, &row, 0)) break;
    if (*Geterrcode() != dbstatus::locked) return;
    if (!run_attended()) {
      if (!wait.again()) return;
      continue;
    }
    fpopmsg("record_locked", text, 0);
  }
  FileDelete(ponlext_file, update_instance);
  FileUnlock(ponlext_file, update_instance);
}

// The coding of the key, read with lock and its extension; another user's
// lock is waited for up to the run's lock-wait bound. False when it is not
// there or stays held.
bool read_locked(const std::string& key, ponlcode_rec* row, ponlcode_xstruct* extension) {
  char text[121];
  LockWait wait("purchase line coding " + key);
  for (;;) {
    std::snprintf(text, sizeof text, "%s", key.c_str());
    FXSelect(ponlcode_file, ponlcodg_file);
    FXSelect(ponlcode_file, ponlcodrx_file);
    if (FileReadx(ponlcode_file, coding_instance, -1, "D", 1, text, 1, row, extension, 0, unsigned(ponlcode_size),
                  unsigned(ponlcode_xstruct_size)))
      return true;
    if (*Geterrcode() != dbstatus::locked || !wait.again()) return false;
  }
}

// The length of a document's part of the key, by its type letter.
int group_prefix_length(char type) {
  switch (type) {
    case 'O':
    case 'R': return 11;
    case 'I': return 19;
    case 'S':
    case 'T':
    case 'D': return 17;
    default: aborterr("Unknown transaction type");
  }
}

}  // namespace

const char* po_nl_code_text(const char* reference, char type) {
  static char text[17];
  text[0] = '\0';
  const std::string prefix = line_prefix(reference, type);
  ponlcode_rec row{};
  if (!first_with_prefix(prefix, prefix, &row)) return text;
  std::snprintf(text, sizeof text, "%.16s", row.nominal_code);
  ponlcode_rec next{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", row_key(row).c_str());
  if (FileRead(ponlcode_file, coding_instance, "N", 1, key, 0, &next, 0) &&
      row_key(next).compare(0, prefix.size(), prefix) == 0)
    std::snprintf(text, sizeof text, "%.16s", fmsg("many", 0));
  return text;
}

const char* po_nl_code_project(const char* reference, char type) {
  static char project[sizeof(ponlext_rec::project)];
  ponlext_rec row{};
  first_project_row(reference, type, &row);
  std::snprintf(project, sizeof project, "%.20s", row.project);
  return project;
}

const char* po_nl_code_exprev(const char* reference, char type) {
  static char exprev[sizeof(ponlext_rec::exprev)];
  ponlext_rec row{};
  first_project_row(reference, type, &row);
  std::snprintf(exprev, sizeof exprev, "%.20s", row.exprev);
  return exprev;
}

void po_nl_codes_delete(const char* reference, char type, int want_total, double* total_out) {
  const std::string prefix = line_prefix(reference, type);
  const bool projects = projects_installed();
  double total = 0;
  ponlcode_rec row{};
  while (first_with_prefix(prefix, prefix, &row)) {
    const std::string key = row_key(row);
    ponlcode_xstruct extension{};
    if (!read_locked(key, &row, &extension)) break;
    total += extension.non_recov_vat;
    if (!FileDeletex(ponlcode_file, coding_instance, -1, key.c_str(), 1)) break;
    if (projects) delete_project_row(key);
    lp_delete(1, key.c_str(), lp_record::purchase_commitment);
    FileUnlock(ponlcode_file, coding_instance);
  }
  FileUnlock(ponlcode_file, coding_instance);
  if (want_total && total_out) *total_out = total;
}

void po_nl_codes_delete_group(const char* reference, char type) {
  const int length = group_prefix_length(type);
  const char letter = type == 'D' ? 'R' : type;
  const std::string group = line_prefix(reference, letter).substr(0, std::size_t(length));
  ponlcode_rec row{};
  while (first_with_prefix(group, group, &row)) {
    const std::string line = row_key(row).substr(0, line_prefix_length);
    po_nl_codes_delete(line.c_str() + 1, letter, 0, nullptr);
    ponlcode_rec left{};
    if (first_with_prefix(line, line, &left)) break;  // a line that could not be deleted
  }
}

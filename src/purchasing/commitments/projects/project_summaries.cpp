// The project summaries of purchase commitments.
#include "platform/core/fields.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/projects/project_summaries.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/browses/project_browse.h"
#include "src/common/system_log.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/pricing/nominal/nominal_structure.h"
#include "src/purchasing/commitments/projects/project_summary_tables.h"
#include "src/tables/projects/project_keys.h"

namespace {

// Adds a commitment amount to four summaries of a project (project, expense group, expense type
// and expense code) and repeats this for each parent project up the hierarchy. The public update
// functions differ only in the table and keys they choose; add_to_summary does the locking, adding
// and writing for them all. The project where the amount arises collects it in one amount slot and
// its parents in another, so own and inherited commitments stay apart. Each summary row is written
// on its own, so a walk that stops early keeps what it has already added.
constexpr int project_summaries_update_instance = 2;
constexpr int hierarchy_instance = 3;
constexpr int commit_amount = 2;  // amount 3
constexpr int below_amount = 3;   // amount 4

// One summary row, read by key 1 under lock (the message shown while another
// user holds it), the amount added and the row written back or new.
void add_to_summary(int file, const std::string& key1, const std::string& key2, int level,
                    double amount, const char* message, const std::string& first, const std::string& second,
                    const std::string& third) {
  // One buffer serves every summary table, so none of their records may be larger than prse_rec.
  unsigned char row[sizeof(prse_rec)] = {};
  // The amounts follow the keys, each key taking its length plus an end byte. A key 1 of 26
  // characters puts them at 27, and a key 2 of 26 more moves them to 54.
  const int amounts_at = int(key1.size() + 1 + (key2.empty() ? 0 : key2.size() + 1));
  const int decimals = nl_base_decimals(1);
  char key[121];
  std::snprintf(key, sizeof key, "%s", key1.c_str());
  bool found;
  LockWait wait(std::string("project summary row ") + key);
  for (;;) {
    found = FileRead(file, project_summaries_update_instance, "D", 1, key, 1, row, 0) != 0;
    // Only a locked row is tried again; any other unsuccessful read goes on to the new-row branch.
    if (found || *Geterrcode() != dbstatus::locked) break;
    // When the wait is given up, the amount is not added to this summary.
    if (!commitment_row_wait(wait, message, first.c_str(), second.c_str(), third.c_str())) return;
  }
  if (!found) {
    // Clearing the row starts its amounts at zero and supplies the end bytes after the keys.
    std::memset(row, 0, sizeof row);
    std::memcpy(row, key1.c_str(), key1.size());
    if (!key2.empty()) std::memcpy(row + key1.size() + 1, key2.c_str(), key2.size());
  }
  double amounts[4];
  // The offset depends on the key lengths and may not be aligned for a double, so the amounts are
  // copied out and back.
  std::memcpy(amounts, row + amounts_at, sizeof amounts);
  const int slot = level == 1 ? commit_amount : below_amount;
  amounts[slot] = vemoround(amounts[slot] + amount, decimals, 0);
  std::memcpy(row + amounts_at, amounts, sizeof amounts);
  if (found) {
    const bool rewritten = FileRewrite(file, project_summaries_update_instance, row) != 0;
    // The lock is released before the outcome is checked, so a failed rewrite does not hold it
    // while it is dealt with.
    FileUnlock(file, project_summaries_update_instance);
    commitment_written(rewritten, "project summary " + key1);
  } else {
    commitment_written(FileWrite(file, project_summaries_update_instance, row, 0) != 0, "project summary " + key1);
  }
}

// Key fields of the summaries: each part as text of its width and an end byte.
struct project_period_fields {
  char project[21];
  char period[7];
};
struct project_part_fields {
  char project[21];
  char part[21];
  char period[7];
};
// The same parts as project_part_fields with the expense part leading, for key 2.
struct part_project_fields {
  char part[21];
  char project[21];
  char period[7];
};
struct project_group_fields {
  char project[21];
  char group[11];
  char period[7];
};
struct group_project_fields {
  char group[11];
  char project[21];
  char period[7];
};

// The packed key is returned as text, so it ends at the first zero byte and must fit 64 bytes with
// its end. The widest fields here come to 20 + 20 + 6 characters.
std::string packed(int (*pack)(char*, const void*), const void* fields) {
  char key[64];
  pack(key, fields);
  return key;
}

// Key 1 and key 2 of an expense-type or expense summary row.
std::pair<std::string, std::string> part_keys(const char* project, const char* part, const char* period_key,
                                              bool type) {
  project_part_fields first{};
  copy_text(first.project, project);
  copy_text(first.part, part);
  copy_text(first.period, period_key);
  part_project_fields second{};
  copy_text(second.part, part);
  copy_text(second.project, project);
  copy_text(second.period, period_key);
  // Both tables share the field layout; the flag only picks which table's pack functions are used.
  return type ? std::pair{packed(prst_key1_pack, &first), packed(prst_key2_pack, &second)}
              : std::pair{packed(prse_key1_pack, &first), packed(prse_key2_pack, &second)};
}

}  // namespace

// The type is the text before the first dash, or the whole code without one, cut to 20 characters:
// "LAB-01" gives "LAB". The caller's buffer must hold 21 bytes. Returns -1 when the type is on
// file, and 0 when it is empty or missing; only the missing one is logged.
int expense_type_of(const char* expense_code, char* type) {
  const char* dash = std::strchr(expense_code, '-');
  const std::size_t length = dash ? std::size_t(dash - expense_code) : std::strlen(expense_code);
  std::snprintf(type, 21, "%.*s", int(length < 20 ? length : 20), expense_code);
  if (!*type) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", type);
  prer_rec row{};
  if (FileRead(prer_file, 1, "D", 1, key, 0, &row, 0)) return -1;
  ScopedApp app("po", "commitment_posting");
  syslog_entry(fmsg("exp_type_missing", type, 0), nullptr);
  return 0;
}

// This summary has a single key, so key 2 is passed empty and the amounts follow key 1 directly.
void update_project_summary(const char* project, const char* period_key, int level, double amount, int gross) {
  project_period_fields fields{};
  copy_text(fields.project, project);
  copy_text(fields.period, period_key);
  add_to_summary(gross ? prsjg_file : prsj_file, packed(prsj_key1_pack, &fields), "", level, amount, "proj_summ_locked",
                 project, "", "");
}

// Key 1 leads with the project and key 2 with the group, so the rows can be read in either order.
void update_expense_group_summary(const char* project, const char* group, const char* period_key, int level,
                                  double amount, int gross) {
  project_group_fields first{};
  copy_text(first.project, project);
  copy_text(first.group, group);
  copy_text(first.period, period_key);
  group_project_fields second{};
  copy_text(second.group, group);
  copy_text(second.project, project);
  copy_text(second.period, period_key);
  add_to_summary(gross ? prsgg_file : prsg_file, packed(prsg_key1_pack, &first), packed(prsg_key2_pack, &second),
                 level, amount, "prj_exp_gp_locked", project, group,
                 period_key);
}

void update_expense_type_summary(const char* project, const char* expense_code, const char* period_key, int level,
                                 double amount, int gross) {
  char type[21];
  // The result is not tested: a type that is not on file is logged, and its summary is still
  // updated.
  expense_type_of(expense_code, type);
  const auto keys = part_keys(project, type, period_key, true);
  add_to_summary(gross ? prstg_file : prst_file, keys.first, keys.second, level, amount, "prj_exp_type_locked", project,
                 expense_code, period_key);
}

// Uses the full expense code as the part, where the type summary uses only the text before the
// dash.
void update_expense_summary(const char* project, const char* expense_code, const char* period_key, int level,
                            double amount, int gross) {
  const auto keys = part_keys(project, expense_code, period_key, false);
  add_to_summary(gross ? prseg_file : prse_file, keys.first, keys.second, level, amount, "prj_exp_summ_locked", project,
                 expense_code, period_key);
}

// The code is padded to 20 characters to match the stored key. The caller uses the returned row
// without a further check.
prer_rec require_expense_code(const char* expense_code) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", expense_code);
  prer_rec expense{};
  if (!file_row_or_stop(FileRead(prer_file, 1, "D", 1, key, 0, &expense, 0), FileName(prer_file))) {
    // The posting cannot be made: the run ends failed, its open transaction
    // rolled back before the message waits (aborterr).
    ScopedApp app("po", "commitment_posting");
    aborterr(fmsg("exp_invalid", expense_code, 0));
  }
  return expense;
}

// Validates the expense code before any summary is touched, then climbs from the project through
// its parents. For a project C under B under A, C is updated at level 1, and B and A at level 2.
void update_project_summaries(const char* project, const char* expense_code, const char* period_key, int mode,
                              double amount, int gross) {
  const prer_rec expense = require_expense_code(expense_code);
  const std::string group = field_text(expense.group);
  const std::string code = field_text(expense_code, 20);
  std::set<std::string> visited;
  std::string current = field_text(project, 20);
  while (!current.empty()) {
    // A project met twice means the parents form a loop, which would otherwise never end. The
    // projects already visited keep their amounts.
    if (!visited.insert(current).second) {
      ScopedApp app("po", "commitment_posting");
      syslog_entry(fmsg("project_cycle", current.c_str(), 0), nullptr);
      return;
    }
    prpj_rec row{};
    char key[121];
    std::snprintf(key, sizeof key, "%-20.20s", current.c_str());
    // A project that is not on file ends the climb before its summaries are updated.
    if (!FileRead(prpj_file, hierarchy_instance, "D", 1, key, 0, &row, 0)) return;
    const int level = visited.size() == 1 ? 1 : 2;
    // With any other mode the hierarchy is still walked, but no summary changes.
    if (mode == 1) {
      update_project_summary(current.c_str(), period_key, level, amount, gross);
      update_expense_group_summary(current.c_str(), group.c_str(), period_key, level, amount, gross);
      update_expense_type_summary(current.c_str(), code.c_str(), period_key, level, amount, gross);
      update_expense_summary(current.c_str(), code.c_str(), period_key, level, amount, gross);
    }
    // A blank parent gives an empty text, which ends the loop at the top project.
    current = field_text(row.parent, 20);
  }
}

// The maintenance locks of the contract screens: at most one header, one
// coverage group and one installed system held for the run.
#include "src/contracts/header/maint_locks.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"

namespace {

// The keys held for the run, blank when nothing is held.
char held_contract[16];
char held_group[26];
char held_system[11];

// One lockable table: its file, held key and the context's fields for it.
struct LockTable {
  int file;
  char* held;
  int size;
  const char* name;  // of the diagnostic pop-up
  const char* warning;  // when a key of the table is still held
};

const LockTable lock_tables[] = {
    {rbconth_file, held_contract, sizeof held_contract, "rbhdkey", "Warning - previous contract still locked"},
    {rbcovgp_file, held_group, sizeof held_group, "rbcgkey", "Warning - previous coverage group still locked"},
    {rbinsys_file, held_system, sizeof held_system, "rbiskey", "Warning - previous system still locked"},
};

bool names(int wanted, int file) { return wanted == -1 || wanted == file; }

void forget(char* held, int size) { std::memset(held, 0, size); }

// Reads the row of the key for the lock: without lock in enquiry (a missing
// row then counts as a failure with status -8), else under lock on instance 2.
int lock_row(contract_maint_ctx* context, int file, const char* key, void* row, int wait, int missing, int failure) {
  if (context->enquiry) {
    if (FileGetRow(file, 1, key, row, nullptr, -1, 0)) return 1;
    context->lock_failure = failure;
    *Geterrcode() = dbstatus::locked;
    return 0;
  }
  if (FileLockRow(file, 2, key, row, nullptr, wait, missing)) return 1;
  context->lock_failure = failure;
  return 0;
}

void warn_if_held(const char* held, int size, const char* warning) {
  if (!blank_text(held, size - 1)) poplist(warning, held, nullptr);
}

void remember(char* held, int size, const char* key) { std::snprintf(held, size, "%s", key); }

int test_held(const contract_maint_ctx* context, int file) {
  switch (file) {
    case rbconth_file:
      return fit_text(held_contract, 15) == fit_text(contract_id_for_lock(context, context->coverage_contract), 15);
    case rbcovgp_file:
      return fit_text(held_group, 25) == CoverageGroupKey(context->coverage_contract, context->coverage_group);
    case rbinsys_file:
      return fit_text(held_system, 10) == fit_text(context->system, 10);
    default:
      return 0;
  }
}

int lock_all(contract_maint_ctx* context, int file) {
  if (names(file, rbconth_file) && (file != -1 || context->lock_contract) &&
      !LockMaintContract(context, held_contract))
    return 0;
  if (names(file, rbcovgp_file) && (file != -1 || context->lock_group) &&
      !LockMaintCoverageGroup(context, held_group))
    return 0;
  if (names(file, rbinsys_file) && (file != -1 || context->lock_system) && !LockMaintSystem(context, held_system))
    return 0;
  return 1;
}

void unlock(int file) {
  for (const LockTable& table : lock_tables) {
    if (!names(file, table.file) || blank_text(table.held, table.size - 1)) continue;
    FileUnlock(table.file, 2);
    forget(table.held, table.size);
  }
}

// Warns of a key still held, reads the row of the key for the lock and
// holds it in the held-key buffer given; 1 when locked.
int lock_and_hold(const LockTable& table, char* held, contract_maint_ctx* context, const std::string& key,
                  void* row, int wait, int missing, int failure) {
  warn_if_held(held, table.size, table.warning);
  if (!lock_row(context, table.file, key.c_str(), row, wait, missing, failure)) return 0;
  remember(held, table.size, key.c_str());
  return 1;
}

}  // namespace

const char* contract_id_for_lock(const contract_maint_ctx* context, const char* coverage_contract) {
  static char id[16];
  const char* source = !blank_text(context->contract, 15) ? context->contract : coverage_contract;
  std::snprintf(id, sizeof id, "%s", fit_text(source, 15).c_str());
  return id;
}

int LockMaintContract(contract_maint_ctx* context, char* held_key) {
  const std::string key = contract_id_for_lock(context, context->coverage_contract);
  if (blank_text(key.c_str(), 15)) return 1;
  return lock_and_hold(lock_tables[0], held_key, context, key, &context->header, context->contract_wait,
                       context->contract_missing, -1);
}

int LockMaintCoverageGroup(contract_maint_ctx* context, char* held_key) {
  const std::string key = CoverageGroupKey(context->coverage_contract, context->coverage_group);
  if (blank_text(key.c_str(), 25)) return 1;
  return lock_and_hold(lock_tables[1], held_key, context, key, &context->coverage_group_row, context->group_wait,
                       context->group_missing, -2);
}

int LockMaintSystem(contract_maint_ctx* context, char* held_key) {
  const std::string key = fit_text(context->system, 10);
  if (blank_text(key.c_str(), 10) || key == fit_text(held_key, 10)) return 1;
  return lock_and_hold(lock_tables[2], held_key, context, key, &context->system_row, context->system_wait,
                       context->system_missing, -3);
}

int RBContractMaintLock(char action, contract_maint_ctx* context, int file) {
  context->lock_failure = 0;
  int result = 0;
  switch (action) {
    case 'A':
      result = test_held(context, file);
      break;
    case 'D':
      for (const LockTable& table : lock_tables)
        if (!blank_text(table.held, table.size - 1)) poplist(table.name, table.held, nullptr);
      break;
    case 'I':
      for (const LockTable& table : lock_tables) forget(table.held, table.size);
      break;
    case 'L':
      lock_all(context, file);
      break;
    case 'U':
      unlock(file);
      break;
    default: {
      const char letter[] = {action, '\0'};
      poplist("RBContractMaintLock - invalid action", letter, nullptr);
      break;
    }
  }
  context->lost = context->lock_failure != 0;
  if (action == 'L') result = !context->lost;
  return result;
}

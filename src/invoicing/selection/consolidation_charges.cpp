// The charge repository rows of a consolidated source order and of its
// lines moved to the consolidated order and its new lines.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/repository/charge_repository.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/invoicing/selection/consolidation_steps.h"

namespace {

constexpr int instance = 2;
constexpr int entity_scheme_key = 3;
constexpr const char* qualifier = "OPORD";

std::vector<cgrepos_rec> entity_rows(const char* entity) {
  std::vector<cgrepos_rec> rows;
  char key[121];
  std::snprintf(key, sizeof key, "%s", CGEntitySchemeKey(qualifier, entity, ""));
  cgrepos_rec row{};
  bool read = FileReadFrom(cgrepos_file, instance, entity_scheme_key, key, &row);
  while (read && CGRepMatchEntityScheme(qualifier, entity, "", row.repos_key3) == 0) {
    rows.push_back(row);
    read = FileRead(cgrepos_file, instance, "N", entity_scheme_key, key, 0, &row, 0);
  }
  return rows;
}

// The source row read again under its lock and erased: true when it was,
// false when it is gone since the walk read it (nothing to move) or could
// not be erased. A row another user holds is waited for within the run's
// bound, nobody being asked inside the consolidation's transaction; one
// held past it, or a read or erase that fails, fails the consolidation.
bool cons_charge_row_erase(const cgrepos_rec& row) {
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", static_cast<int>(sizeof row.repos_key1 - 1), row.repos_key1);
  LockWait wait(std::string("charge row ") + key);
  cgrepos_rec stored{};
  while (!FileRead(cgrepos_file, instance, "D", 1, key, 1, &stored, 0)) {
    const int status = *Geterrcode();
    if (status == dbstatus::locked && wait.again()) continue;
    if (status != dbstatus::missing) document_failed(std::string("charge row ") + key + " could not be moved");
    return false;
  }
  if (FileDelete(cgrepos_file, instance)) return true;
  return document_failed(std::string("charge row ") + key + " could not be moved");
}

}  // namespace

void cons_charges_move(const char* old_entity, const char* new_entity, bool erase) {
  for (const cgrepos_rec& row : entity_rows(old_entity)) {
    cgrepos_rec moved = row;
    const char active = CGExtractActive(row.repos_key1, cgrepos_file);
    const std::string charge_class = CGExtractChargeClass(row.repos_key1, cgrepos_file);
    const std::string scheme = CGExtractChargeScheme(row.repos_key3, -1);
    const std::string prefix = std::string(CGRepKey(active, charge_class.c_str(), qualifier, new_entity, ""))
                                   .substr(0, cg_repos_prefix_length);
    // The new place first: a row erased with none to go to would be lost.
    const int sequence = CGRepNextSequence(prefix.c_str(), instance);
    if (sequence < 0) {
      document_failed(std::string("a charge row of ") + old_entity + " has no sequence left on " + new_entity);
      return;
    }
    if (erase && !cons_charge_row_erase(row)) continue;
    std::snprintf(moved.repos_key1, sizeof moved.repos_key1, "%s",
                  CGRepKey(active, charge_class.c_str(), qualifier, new_entity, CGRepSequenceText(sequence)));
    std::snprintf(moved.repos_key3, sizeof moved.repos_key3, "%s",
                  CGEntitySchemeKey(qualifier, new_entity, scheme.c_str()));
    if (!FileWrite(cgrepos_file, instance, &moved, 0))
      document_failed(std::string("a charge row of ") + old_entity + " could not be moved");
  }
}

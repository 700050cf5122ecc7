// Deleting an entity's stored charges by class: only the entity's rows of
// the classes asked for, active flag as given.
#include <gtest/gtest.h>

#include <string>

#include "src/charges/charge_repository.h"
#include "src/datafile/row_access.h"
#include "tools/run_company.h"

namespace {

std::string repository_row(char active, const char* charge_class, const char* entity, int sequence) {
  char key[64];
  std::snprintf(key, sizeof key, "%s%04d", cg_repos_prefix(active, charge_class, "OPORD", entity).c_str(),
                sequence);
  return std::string("row\n0 \"") + key + "\"\n";
}

// The key-1 texts of the rows still stored.
std::string stored_rows() {
  std::string rows;
  char key[121] = "";
  char row[388];
  for (const char* mode = "F"; FileRead(cgrepos_file, 1, mode, 1, key, 0, row, 0); mode = "N")
    rows += std::string(row, 1) + std::string(row + 1, 4) + std::string(row + 10, 14) + std::string(row + 50, 4) + ";";
  return rows;
}

}  // namespace

TEST(ChargeRepository, DeleteMasterRemovesTheEntitysRowsOfEachClass) {
  const std::string fixture = "table cgrepos.m\n" + repository_row('Y', "DISC", "ORD1         1", 1) +
                              repository_row('Y', "DISC", "ORD1         1", 2) +
                              repository_row('Y', "DISC", "ORD1         2", 1) +
                              repository_row('Y', "SAUT", "ORD1         1", 1) +
                              repository_row('N', "DISC", "ORD1         1", 1);
  fixture::RunCompany company(fixture, "charge_repository_delete");
  CGClassList* classes = CGCreateClassList();
  CGAddClass(classes, "DISC");
  EXPECT_EQ(CGRepDeleteMaster('Y', classes, "OPORD", "ORD1         1"), 2);
  EXPECT_EQ(stored_rows(), "NDISCORD1         10001;YDISCORD1         20001;YSAUTORD1         10001;");
  EXPECT_EQ(CGRepDeleteMaster('Y', classes, "OPORD", "ORD1         1"), 0);
  CGAddClass(classes, "SAUT");
  EXPECT_EQ(CGRepDeleteMaster('Y', classes, "OPORD", "ORD1         1"), 1);
  CGFreeClassList(classes);
}

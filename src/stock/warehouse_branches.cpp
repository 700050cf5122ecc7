// Branch control of warehouses: table definitions and the user's access.
#include "src/stock/warehouse_branches.h"

#include <cstdio>

#include "platform/core/dictionary.h"
#include "platform/core/strings.h"
#include "platform/core/user.h"
#include "platform/globals/globals.h"
#include "src/datafile/row_access.h"

namespace {

const dictionary::Registration stkubr_table({stkubr_file, "stkubr", "stkubr.m", "STFILESDD", "User branches", 'S',
                                             int(stkubr_size),
                                             {{"user", 1, 0, 8}, {"branch", 1, 8, 2}},
                                             {{"stkubr_key", {"user", "branch"}, true}},
                                             {}});

const dictionary::Registration stkwbr_table({stkwbr_file, "stkwbr", "stkwbr.m", "STFILESDD", "Warehouse branches",
                                             'S', int(stkwbr_size),
                                             {{"branch", 1, 0, 3}, {"warehouse", 1, 3, 2}},
                                             {{"stkwbr_key", {"branch", "warehouse"}, true},
                                              {"stkwbr_warehouse", {"warehouse"}, false}},
                                             {}});

constexpr int read_instance = 1;

// Whether the user has a row for the branch; the status code is kept.
bool user_has_row(const char* branch) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-2.2s", ch_getuser(), branch);
  stkubr_rec row{};
  const int status = *Geterrcode();
  const bool found = FileRead(stkubr_file, read_instance, "D", 1, key, 0, &row, 0) != 0;
  *Geterrcode() = status;
  return found;
}

// The warehouse's branch row; false when it has none.
bool branch_of(const char* warehouse, stkwbr_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", warehouse);
  const int status = *Geterrcode();
  const bool found = FileRead(stkwbr_file, read_instance, "D", 2, key, 0, row, 0) != 0;
  *Geterrcode() = status;
  return found;
}

}  // namespace

int UserWarehouseAllowed(const char* warehouse) {
  if (user_has_row(HighChar(2))) return 1;
  stkwbr_rec row{};
  if (!branch_of(warehouse, &row)) return 0;
  return user_has_row(row.branch) ? 1 : 0;
}

int WarehouseAllowed(const char* warehouse) { return UserWarehouseAllowed(warehouse); }

const char* WarehouseBranch(const char* warehouse) {
  static char branch[3];
  stkwbr_rec row{};
  std::snprintf(branch, sizeof branch, "%-2.2s", branch_of(warehouse, &row) ? row.branch : "");
  return branch;
}

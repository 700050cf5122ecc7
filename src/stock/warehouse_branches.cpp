// Branch control of warehouses: table definitions and the user's access.
#include "src/stock/warehouse_branches.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/po_line_table.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Decides whether the signed-on user may work with a warehouse, a branch, a product or the lines
// of an order. A warehouse is first turned into its branch through the second key of the warehouse
// table, then the user's own rows are searched for that branch. A user row under the all-branches
// code settles the question before any warehouse is looked up. The product and order checks repeat
// this one test over the warehouses found in a stock row or in the order's lines.
const dictionary::Registration stkubr_table({stkubr_file, "stkubr", "stkubr.m", "STFILESDD", "User branches", 'S',
                                             int(stkubr_size),
                                             {{"user", 1, 0, 8}, {"branch", 1, 8, 2}},
                                             {{"stkubr_key", {"user", "branch"}, true}},
                                             {}});

// The order of the keys matters: branch_of reads by key 2, the warehouse alone, because it does
// not yet know the branch.
const dictionary::Registration stkwbr_table({stkwbr_file, "stkwbr", "stkwbr.m", "STFILESDD", "Warehouse branches",
                                             'S', int(stkwbr_size),
                                             {{"branch", 1, 0, 3}, {"warehouse", 1, 3, 2}},
                                             {{"stkwbr_key", {"branch", "warehouse"}, true},
                                              {"stkwbr_warehouse", {"warehouse"}, false}},
                                             {}});

constexpr int warehouse_branches_read_instance = 1;

// Whether the user has a row for the branch; the status code is kept.
bool user_has_row(const char* branch) {
  char key[121];
  // Both parts are padded and cut to fixed width, so user "ann" and branch "01" give "ann", five
  // blanks, then "01": 10 characters.
  std::snprintf(key, sizeof key, "%-8.8s%-2.2s", ch_getuser(), branch);
  stkubr_rec row{};
  const int status = *Geterrcode();
  const bool found = FileRead(stkubr_file, warehouse_branches_read_instance, "D", 1, key, 0, &row, 0) != 0;
  *Geterrcode() = status;
  return found;
}

// The warehouse's branch row; false when it has none.
bool branch_of(const char* warehouse, stkwbr_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", warehouse);
  const int status = *Geterrcode();
  const bool found = FileRead(stkwbr_file, warehouse_branches_read_instance, "D", 2, key, 0, row, 0) != 0;
  *Geterrcode() = status;
  return found;
}

}  // namespace

int UserWarehouseAllowed(const char* warehouse) {
  // Tested first, so a user with the all-branches row passes even for a warehouse that has no
  // branch row.
  if (user_has_row(HighChar(2))) return 1;
  stkwbr_rec row{};
  if (!branch_of(warehouse, &row)) return 0;
  return user_has_row(row.branch) ? 1 : 0;
}

int WarehouseAllowed(const char* warehouse) { return UserWarehouseAllowed(warehouse); }

const char* WarehouseBranch(const char* warehouse) {
  static char branch[3];
  stkwbr_rec row{};
  // An empty text is padded too, so a warehouse without a branch gives two blanks and never an
  // empty string.
  std::snprintf(branch, sizeof branch, "%-2.2s", branch_of(warehouse, &row) ? row.branch : "");
  return branch;
}

int UserBranchAllowed(const char* branch) {
  return user_has_row(branch) || user_has_row(HighChar(2)) ? 1 : 0;
}

namespace {

constexpr int alternative_warehouses = 9;

// Only the first character counts: a code starting with a blank is taken as unset whatever
// follows.
bool warehouse_set(const char* warehouse) { return warehouse[0] != ' ' && warehouse[0] != '\0'; }

// Pops up the message naming the branch of the refused warehouse.
void warehouse_branches_refused(const char* message_key, const char* warehouse, int message) {
  if (!message) return;
  // Copied, because the returned text sits in a static buffer that the next call overwrites.
  const std::string branch = WarehouseBranch(warehouse);
  fpopmsg(message_key, branch.c_str(), 0);
}

}  // namespace

int ProductWarehousesAllowed(const char* stock_key, int message) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key ? stock_key : "");
  stock_rec stock{};
  // A product that does not exist passes; one that cannot be read does not.
  if (!FileRead(stock_file, warehouse_branches_read_instance, "D", 1, key, 0, &stock, 0))
    return row_read(file_status(0), "product of the warehouse check") ? -1 : 0;
  // The supplying warehouse leads the superseding key's field.
  char warehouse[3] = {};
  // Two bytes are copied and the third stays zero, which keeps the text terminated here and on
  // each pass of the loop below.
  std::memcpy(warehouse, stock.superseding_key, 2);
  if (warehouse_set(warehouse) && !UserWarehouseAllowed(warehouse)) {
    warehouse_branches_refused("restricted_sup", warehouse, message);
    return 0;
  }
  for (int n = 0; n < alternative_warehouses; ++n) {
    std::memcpy(warehouse, stock.alternative_keys[n], 2);
    // An unset slot is skipped, not taken as the end of the list, so later slots are still
    // checked.
    if (!warehouse_set(warehouse) || UserWarehouseAllowed(warehouse)) continue;
    warehouse_branches_refused("restricted_alt", warehouse, message);
    return 0;
  }
  return -1;
}

int OrderHasRestrictedLine(const char* order_number, const char* ledger) {
  // Only the first two characters of the ledger are compared. An unknown ledger returns before the
  // status is saved or a file is opened.
  const bool sales = std::strncmp(ledger, "OP", 2) == 0;
  if (!sales && std::strncmp(ledger, "PO", 2) != 0) return -1;
  const int saved_status = *Geterrcode();
  const int file = sales ? opdet_file : podet_file;
  const int row_size = sales ? static_cast<int>(sizeof(opdet_rec)) : static_cast<int>(sizeof(podet_rec));
  PathTable lines(std::string(FilePrefix(file)) + (sales ? "opdet.m" : "podet.m"), 0);
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_number ? order_number : "");
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  // Both line rows keep the line type at 16 and the warehouse at 18.
  char row[sizeof(opdet_rec)] = {};
  int result = -1;
  // Lines that cannot be read are not taken for allowed ones.
  if (lines.handle() < 0 || read_failed(ARead(lines.handle(), readmode::exact, key, 1, lockflag::none, nullptr, 0)))
    result = 0;
  // The result doubles as the loop condition: it stays -1 while nothing is refused, and the first
  // 0 ends the walk.
  while (result == -1) {
    const int status = ARead(lines.handle(), readmode::next, key, 1, lockflag::none, row, row_size);
    if (status < 0) {
      // Running off the end of the file is a normal finish and keeps -1; another negative status
      // turns the answer to 0.
      if (status != dbstatus::end_of_file) result = 0;
      break;
    }
    // The order number was padded to 10 characters, so order "123" does not also take in the lines
    // of "1234".
    if (std::strncmp(row, order, 10) != 0) break;
    const char type = row[16];
    if (type == 'C' || type == 'S') continue;
    // The field is passed straight from the row; the key formats behind this test read no more
    // than two characters of it.
    if (!UserWarehouseAllowed(row + 18)) result = 0;
  }
  *Geterrcode() = saved_status;
  return result;
}

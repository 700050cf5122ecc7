// The project code of a customer's location.
#include "src/stock/customer_project.h"

#include <cstdio>

#include "src/common/general_text.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/purchasing/polocs_table.h"
#include "src/salesledger/tables/slcust_table.h"

// Goes from customer to location to project in two keyed reads, the location found by the first
// being the key of the second. The buffer is emptied before any test, so a blank customer or a
// failed read gives an empty text, never the project of an earlier call.
const char* CustomerProjectCode(const char* customer) {
  static char project[sizeof(polocs_rec::project)];
  project[0] = '\0';
  if (!UsingDA0432() || blank_text(customer, 8)) return project;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  slcust_rec row{};
  slcust_xstruct extension{};
  FXSelect(slcust_file_no, slcustloc_file);
  if (!FileReadx(slcust_file_no, 1, -1, "D", 1, key, 0, &row, &extension, 0, 0, sizeof extension)) return project;
  // The location is padded to the 10 characters of the key.
  std::snprintf(key, sizeof key, "%-10.10s", extension.location);
  polocs_rec location{};
  if (FileRead(polocs_file, 1, "D", 1, key, 0, &location, 0))
    std::snprintf(project, sizeof project, "%.16s", location.project);
  return project;
}

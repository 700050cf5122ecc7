// Project reservations of stock: the table definition and the project total.
#include "src/stock/project_reservations.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary.h"
#include "src/datafile/file_open.h"
#include "src/datafile/row_access.h"

namespace {

// Registers the reservation table and adds up what one project holds of a stock item. The sum
// walks the first key, whose queue key begins with the stock key, and filters on the project.
const dictionary::Registration stresrv_definition({
    stresrv_file, "stresrv", stresrv_table, "STFILESDD", "Project reservations of stock", 'S',
    sizeof(stresrv_rec),
    {{"queue_key", 1, offsetof(stresrv_rec, queue_key), 28},
     {"project_code", 1, offsetof(stresrv_rec, project_code), 20},
     {"reserved_qty", 5, offsetof(stresrv_rec, reserved_qty), 8},
     {"change_day", 3, offsetof(stresrv_rec, change_day), 4},
     {"change_time", 1, offsetof(stresrv_rec, change_time), 10}},
    {{"stresrv_key", {"queue_key", "project_code"}, true},
     {"stresrv_project", {"project_code"}, false}},
    {}});

}  // namespace

double project_reserved_qty(const char* stock_key, const char* project_code, int* flag) {
  *flag = 0;
  const int handle = FileHandle(stresrv_file, 1);
  // Returns the same 0 as when nothing is reserved, so the caller cannot tell the two apart.
  if (handle < 0) return 0;
  char stock[23], project[21];
  // Both values are padded to full width, so that the comparisons below cover the blanks and a
  // code does not match a longer one that starts with it.
  std::snprintf(stock, sizeof stock, "%-22.22s", stock_key);
  std::snprintf(project, sizeof project, "%-20.20s", project_code);
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock);
  double total = 0;
  // Sets the starting place without fetching a row; the loop then reads on in key order and can
  // stop at the first row of another item.
  ARead(handle, 1, key, 1, 0, nullptr, 0);
  stresrv_rec row{};
  while (ARead(handle, 2, key, 1, 0, &row, sizeof row) >= 0 &&
         std::strncmp(row.queue_key, stock, 22) == 0) {
    if (std::strncmp(row.project_code, project, 20) == 0) total += row.reserved_qty;
  }
  return total;
}

// The committed order amount of a purchase order line's project-BOM link.
#include "src/assets/projects/pb_order_amounts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/projects/pbldet_table.h"
#include "src/assets/projects/pborder_table.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr int link_instance = 2;

}  // namespace

int pb_commit_order_amount(const char* reference, double amount) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", reference);
  const int line = std::strlen(reference) > 10 ? std::atoi(reference + 10) : 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  pborder_rec link{};
  for (int found = FileReadFrom(pborder_file, link_instance, 2, key, &link);
       found && std::memcmp(link.reference, order, 10) == 0;
       found = FileRead(pborder_file, link_instance, "N", 2, key, 0, &link, 0)) {
    if (link.type[0] != 'P' || std::atoi(std::string(link.line, 4).c_str()) != line) continue;
    char detail_key[121];
    std::snprintf(detail_key, sizeof detail_key, "%.12s", link.link_key);
    pbldet_rec detail{};
    const bool has_detail = FileRead(pbldet_file, link_instance, "D", 1, detail_key, 0, &detail, 0) != 0;
    if (has_detail) detail.committed_amount += amount;
    // The committed amount belongs to the purchase document: the document
    // must not commit without it.
    if (!has_detail ? !dbstatus::no_row(*Geterrcode()) : !FileRewrite(pbldet_file, link_instance, &detail)) {
      dbi_failx("the committed amount of a project link could not be written");
      return 0;
    }
    return has_detail ? -1 : 0;
  }
  return 0;
}

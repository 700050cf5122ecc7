// A project's demand rows of a stock item kept within its reservation.
#include "src/stock/reservations/project_link_demand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/globals/status.h"
#include "src/assets/projects/pbldet_table.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"

namespace {

// Calls the visitor with each of the project's "C" rows of the item, read
// by key 2 on the instance (with the lock when asked), until it answers
// false.
template <class Visit>
void ForEachDemandRow(int instance, int lock, const char* stock_key, const char* project_code, Visit visit) {
  char project[21], stock[23];
  std::snprintf(project, sizeof project, "%-20.20s", project_code);
  std::snprintf(stock, sizeof stock, "%-22.22s", stock_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", project);
  pbldet_rec row{};
  // The exact read finds the project's first row, or places the reads
  // before it.
  const auto next = [&] { return FileRead(pbldet_file, instance, "N", 2, key, lock, &row, 0) != 0; };
  for (bool found = FileRead(pbldet_file, instance, "D", 2, key, lock, &row, 0) || next();
       found && std::strncmp(row.project_code, project, 20) == 0; found = next()) {
    if (row.status[0] == 'C' && std::strncmp(row.reference, stock, 22) == 0) {
      if (!visit(row)) return;
    } else if (lock) {
      FileUnlock(pbldet_file, instance);
    }
  }
}

}  // namespace

double ProjectLinkDemand(const char* stock_key, const char* project_code) {
  double total = 0;
  ForEachDemandRow(1, 0, stock_key, project_code, [&total](const pbldet_rec& row) {
    total += row.quantity;
    return true;
  });
  return total;
}

double ReduceProjectLinkRow(const char* stock_key, const char* project_code, double excess) {
  double former = 0;
  ForEachDemandRow(2, 1, stock_key, project_code, [&](pbldet_rec& row) {
    if (row.quantity <= 0) {
      FileUnlock(pbldet_file, 2);
      return true;
    }
    former = row.quantity;
    row.quantity = std::max(0.0, row.quantity - excess);
    if (!row_changed(file_status(FileRewrite(pbldet_file, 2, &row)), "project demand row")) former = 0;
    return false;
  });
  return former;
}

void TrimProjectLinkDemand(const char* project_code, const char* stock_key, double reserved_total) {
  double excess = ProjectLinkDemand(stock_key, project_code) - reserved_total;
  while (excess > 0) {
    const double lowered = ReduceProjectLinkRow(stock_key, project_code, excess);
    if (lowered <= 0) break;
    excess -= lowered;
  }
}

// A project's demand rows of a stock item kept within its reservation.
#include "src/stock/reservations/project_link_demand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/status.h"
#include "src/assets/projects/pbldet_table.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/table_absent.h"
#include "src/stock/stock_app.h"

namespace {

// What a read of a demand row found.
enum class demand_read { row, none, failed };

// Reads a demand row in the mode and key. A row another user holds (asked
// with the lock) is waited for; a read that fails, or a row still held once
// the wait has ended, fails the document.
demand_read ReadDemandRow(int instance, const char* mode, int key_no, char* key, int lock, pbldet_rec* row) {
  LockWait wait(std::string("project demand row ") + key);
  for (;;) {
    if (FileRead(pbldet_file, instance, mode, key_no, key, lock, row, 0)) return demand_read::row;
    const int status = StatusAfter(false);
    // A company without project BOMs has no demand table, and no demand.
    if (dbstatus::no_row(status) || table_absent(pbldet_file, instance)) return demand_read::none;
    if (status == dbstatus::locked && StockRowHeld(wait, "demand_locked", key)) continue;
    if (status == dbstatus::locked)
      document_failed(std::string("project demand row ") + key + " held by another user");
    else
      row_read(status, "project demand row (pbldet.m)");
    return demand_read::failed;
  }
}

bool IsDemandOf(const pbldet_rec& row, const char* stock) {
  return row.status[0] == 'C' && std::strncmp(row.reference, stock, 22) == 0;
}

// Calls the visitor with each of the project's "C" rows of the item, read
// by key 2 on the instance, until it answers false. False when a read
// failed (the document failed).
template <class Visit>
bool ForEachDemandRow(int instance, const char* stock_key, const char* project_code, Visit visit) {
  char project[21], stock[23];
  std::snprintf(project, sizeof project, "%-20.20s", project_code);
  std::snprintf(stock, sizeof stock, "%-22.22s", stock_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", project);
  pbldet_rec row{};
  // The exact read finds the project's first row, or places the reads
  // before it.
  const auto next = [&] { return ReadDemandRow(instance, "N", 2, key, 0, &row); };
  demand_read found = ReadDemandRow(instance, "D", 2, key, 0, &row);
  if (found == demand_read::none) found = next();
  for (; found == demand_read::row && std::strncmp(row.project_code, project, 20) == 0; found = next()) {
    if (IsDemandOf(row, stock) && !visit(row)) return true;
  }
  return found != demand_read::failed;
}

}  // namespace

std::optional<double> ProjectLinkDemand(const char* stock_key, const char* project_code) {
  double total = 0;
  const bool read = ForEachDemandRow(1, stock_key, project_code, [&total](const pbldet_rec& row) {
    total += row.quantity;
    return true;
  });
  if (!read) return std::nullopt;
  return total;
}

std::optional<double> ReduceProjectLinkRow(const char* stock_key, const char* project_code, double excess) {
  char stock[23];
  std::snprintf(stock, sizeof stock, "%-22.22s", stock_key);
  double former = 0;
  bool done = true;
  // The rows are looked over on instance 1; the one lowered is held and
  // rewritten on instance 2, which leaves the run over the rows in place.
  const bool read = ForEachDemandRow(1, stock_key, project_code, [&](const pbldet_rec& found) {
    if (found.quantity <= 0) return true;
    // The row is taken by its own key with the lock, and lowered as it
    // stands once held: another user may have changed it meanwhile.
    char key[121];
    std::snprintf(key, sizeof key, "%.12s", found.link_key);
    pbldet_rec row{};
    const demand_read held = ReadDemandRow(2, "D", 1, key, 1, &row);
    if (held == demand_read::failed) {
      done = false;
      return false;
    }
    if (held == demand_read::none) return true;
    if (!IsDemandOf(row, stock) || row.quantity <= 0) {
      FileUnlock(pbldet_file, 2);
      return true;
    }
    former = row.quantity;
    row.quantity = std::max(0.0, row.quantity - excess);
    done = row_changed(file_status(FileRewrite(pbldet_file, 2, &row)), "project demand row");
    return false;
  });
  if (!read || !done) return std::nullopt;
  return former;
}

bool TrimProjectLinkDemand(const char* project_code, const char* stock_key, double reserved_total) {
  const std::optional<double> demand = ProjectLinkDemand(stock_key, project_code);
  if (!demand) return false;
  double excess = *demand - reserved_total;
  while (excess > 0) {
    const std::optional<double> lowered = ReduceProjectLinkRow(stock_key, project_code, excess);
    if (!lowered) return false;
    if (*lowered <= 0) break;
    excess -= *lowered;
  }
  return true;
}

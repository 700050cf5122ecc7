// Order headers, lines and detail rows of planning batches.
#include "src/release/planning_export/planning_rows.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderlines/row_status.h"

namespace {

// Reads and rewrites order headers and lines together with their extension columns, and walks the
// detail rows of a batch. Reads for update lock the row on instance 2, and the matching rewrite
// uses the same instance, so a rewrite has to follow its locked read. set_item_planning_status
// runs that whole cycle for one detail key, while batch_detail_state sums up a batch through
// for_each_batch_detail.
constexpr int ophdrpc_file = 1026;  // the order's delivery postcode
constexpr int ophdtp_file = 1034;   // the order's planning columns
constexpr int opdttp_file = 1033;   // the line's planning columns
constexpr int opdetpg_file = 503;   // the line's further product groups

void select_header_columns() {
  FXSelect(ophead_file, ophdtp_file);
  FXSelect(ophead_file, ophdrpc_file);
}

}  // namespace

bool read_order_planning(const char* order_number, bool lock, ophead_rec* header, ophead_xstruct* header_ext) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_number);
  select_header_columns();
  return FileReadx(ophead_file, lock ? 2 : 1, -1, "D", 1, key, lock ? 1 : 0, header, header_ext, 0, 0,
                   sizeof *header_ext) != 0;
}

bool rewrite_order_planning(ophead_rec& header, ophead_xstruct& header_ext) {
  select_header_columns();
  return FileRewritex(ophead_file, 2, -1, &header, &header_ext, nullptr, 0, sizeof header_ext) != 0;
}

bool read_line_planning(const char* line_key, bool lock, opdet_rec* line, opdet_xstruct* line_ext) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  // read_line_further_groups selects another extension on the same file, so the planning extension
  // is selected again before each planning read and rewrite.
  FXSelect(opdet_file, opdttp_file);
  return FileReadx(opdet_file, lock ? 2 : 1, -1, "D", 1, key, lock ? 1 : 0, line, line_ext, 0, 0,
                   sizeof *line_ext) != 0;
}

bool rewrite_line_planning(opdet_rec& line, opdet_xstruct& line_ext) {
  FXSelect(opdet_file, opdttp_file);
  return FileRewritex(opdet_file, 2, -1, &line, &line_ext, nullptr, 0, sizeof line_ext) != 0;
}

bool read_line_further_groups(const char* line_key, opdet_xstruct* groups) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  opdet_rec line{};
  FXSelect(opdet_file, opdetpg_file);
  return FileReadx(opdet_file, 1, -1, "D", 1, key, 0, &line, groups, 0, 0, sizeof *groups) != 0;
}

std::string batch_detail_start(const char* batch) {
  char key[32];
  std::snprintf(key, sizeof key, "%.8s", batch);
  return key;
}

bool for_each_batch_detail(const char* batch, const std::function<bool(const optrnsd_rec& row)>& visit) {
  char wanted[9];
  // Padded to eight characters for the comparison with the row's key, unlike the start key, which
  // stays unpadded.
  std::snprintf(wanted, sizeof wanted, "%-8.8s", batch);
  char key[121];
  std::snprintf(key, sizeof key, "%s", batch_detail_start(batch).c_str());
  optrnsd_rec row{};
  int found = FileReadFrom(optrnsd_file, 1, 2, key, &row);
  for (; found; found = FileRead(optrnsd_file, 1, "N", 2, key, 0, &row, 0)) {
    // Key 2 begins with the batch number, so the first row of another batch ends the walk as a
    // complete one.
    if (std::strncmp(row.batch_load_drop, wanted, 8) != 0) return true;
    if (!visit(row)) return true;
  }
  // The loop ran out of rows: either the file ended, which is success, or a read failed. no_row_of
  // tells the two apart.
  return no_row_of(optrnsd_file, 1);
}

int set_item_planning_status(const char* detail_key, char status) {
  char key[15];
  std::snprintf(key, sizeof key, "%-14.14s", detail_key);
  // Counts the leading blanks of the four-character line part. Four blanks mean the whole order; "
  // 1" gives 3 and therefore a line.
  const bool line_part = std::strspn(key + 10, " ") < 4;
  bool done;
  if (line_part) {
    opdet_rec line{};
    opdet_xstruct line_ext{};
    if (!read_line_planning(key, true, &line, &line_ext)) return 0;
    line_ext.planning_status[0] = status;
    line_ext.planning_status[1] = '\0';
    done = rewrite_line_planning(line, line_ext);
    // The row is unlocked whether or not the rewrite succeeded; the outcome is kept in done until
    // after that.
    FileUnlock(opdet_file, 2);
  } else {
    ophead_rec header{};
    ophead_xstruct header_ext{};
    if (!read_order_planning(key, true, &header, &header_ext)) return 0;
    header_ext.planning_status[0] = status;
    header_ext.planning_status[1] = '\0';
    done = rewrite_order_planning(header, header_ext);
    FileUnlock(ophead_file, 2);
  }
  return done ? -1 : 0;
}

int batch_detail_state(const char* batch) {
  // Stays 2 if no row is visited. Two withdrawn rows followed by an active one take it from 2 to
  // 1, again 1, then 0, where the walk stops.
  int state = 2;
  // A batch whose rows cannot be read counts as holding active ones: it is
  // then neither deleted as empty nor as withdrawn.
  if (!for_each_batch_detail(batch, [&](const optrnsd_rec& row) {
    if (row.action[0] != detail_action::withdrawn) {
      state = 0;
      return false;
    }
    state = 1;
    return true;
  }))
    return 0;
  return state;
}

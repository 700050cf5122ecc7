// The back-order pick quantities of an order line cleared.
#include "src/despatch/pick_by_list/line_bo_pick_clear.h"

#include <cstdio>

#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/pick_by_list/pick_by_list_tables.h"

namespace {

// Zeroes two extension fields of one order line by reading the line and its extension row together
// under lock and rewriting both. The extension is selected before the read and again before the
// rewrite.
constexpr int back_pick_extension = 503;  // opdetpg.m

}  // namespace

int line_bo_pick_clear(const char* line_key) {
  char key[opdet_key_length + 1];
  // The key is blank-padded or cut to 14 characters.
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  opdet_rec line{};
  opdet_xstruct ext{};
  FXSelect(opdet_file, back_pick_extension);
  if (FileReadx(opdet_file, pick_by_list_table::instance, -1, "D", 1, key, lockflag::lock, &line, &ext, 0, sizeof line,
                sizeof ext) != 1)
    return 0;
  ext.dtpick = 0;
  ext.dttrpick = 0;
  FXSelect(opdet_file, back_pick_extension);
  // The rewrite's result goes straight back, so pick_allocate_line fails when it does.
  return FileRewritex(opdet_file, pick_by_list_table::instance, -1, &line, &ext, key, sizeof line, sizeof ext);
}

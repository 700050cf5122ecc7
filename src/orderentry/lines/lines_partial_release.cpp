// The header's partial-release flag copied to the order's lines.
#include "src/orderentry/lines/lines_partial_release.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderentry/serials/order_lines_walk.h"

namespace {

// Copies the partial-release flag of an order's header to each of its lines. The keys are gathered
// in a first walk, then each line is read under lock with its extension, changed, rewritten and
// unlocked. The first failure ends the work, and lines already rewritten stay changed.
constexpr int opdetp_table = 180;

}  // namespace

int lines_partial_release_set(int line_handle, const ophead_rec* header, const ophead_xstruct* header_ext) {
  std::vector<std::string> keys;
  each_order_line_on(line_handle, header->order_no, [&keys](const opdet_rec& line) {
    keys.emplace_back(line.order_no, opdet_key_length);
    return true;
  });
  // An order without lines runs through no loop and returns -1, as a complete success does.
  int result = -1;
  for (const std::string& line_key : keys) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", line_key.c_str());
    opdet_rec line{};
    opdet_xstruct ext{};
    FXSelect(opdet_file, opdetp_table);
    if (!readx(opdet_file, line_handle, "D", 1, key, lockflag::lock, &line, &ext, 0, 0, sizeof ext)) {
      result = 0;
      break;
    }
    std::snprintf(ext.partial_release, sizeof ext.partial_release, "%.1s", header_ext->partial_release);
    // The extension table is selected again for the rewrite, as it was for the read.
    FXSelect(opdet_file, opdetp_table);
    const bool rewritten = rewritex(opdet_file, line_handle, &line, &ext, key, 0, sizeof ext) != 0;
    // The lock is released before the result is tested, so a failed rewrite does not keep it.
    dbi_unlock(line_handle, 0);
    if (!rewritten) {
      result = 0;
      break;
    }
  }
  dbi_unlock(line_handle, 0);
  return result;
}

// What a back order takes of the source order's transport planning.
#include "src/release/backorders/back_order_transport.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/transport/order_line_walk.h"
#include "src/release/transport/transport_quantities.h"
#include "src/release/transport/transport_tables.h"

namespace {

constexpr int write_instance = 2;

bool read_plan(const char* key_text, opordtp_rec* row, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  return FileRead(opordtp_file, write_instance, "D", 1, key, lock, row, 0) != 0;
}

}  // namespace

void carry_transport_plan(const ophead_xstruct& header_ext, const opdet_rec& source, const std::string& new_key) {
  const char level = header_ext.planning_level[0];
  opordtp_rec plan{};
  char key[32];
  if (level == planning_level::by_order) {
    char back_key[32];
    std::snprintf(back_key, sizeof back_key, "%-14.14s", new_key.substr(0, 10).c_str());
    std::snprintf(key, sizeof key, "%-14.14s", std::string(source.order_no, 10).c_str());
    if (read_plan(back_key, &plan, 0) || !read_plan(key, &plan, 0)) return;
    std::memcpy(plan.key, back_key, 14);
    FileWrite(opordtp_file, write_instance, &plan, 0);
  } else if (level == planning_level::by_line) {
    std::snprintf(key, sizeof key, "%.14s", source.order_no);
    if (!read_plan(key, &plan, source.qty_allocated != 0 ? 0 : 1)) return;
    std::snprintf(plan.key, sizeof plan.key, "%-10s%4s", new_key.substr(0, 10).c_str(), new_key.substr(10, 4).c_str());
    if (source.qty_allocated != 0) {
      FileWrite(opordtp_file, write_instance, &plan, 0);
    } else {
      FileRewrite(opordtp_file, write_instance, &plan);
      FileUnlock(opordtp_file, write_instance);
    }
  }
}

void release_transport_quantities(const ophead_xstruct& header_ext, const std::string& source_no) {
  if (header_ext.planning_level[0] != planning_level::by_order ||
      header_ext.planning_status[0] != planning_status::in_batch)
    return;
  char key[121];
  optrnsd_rec detail{};
  for (;;) {
    std::snprintf(key, sizeof key, "%-10.10s%4.4s", source_no.c_str(), "");
    if (FileRead(optrnsd_file, write_instance, "D", 1, key, 1, &detail, 0)) break;
    if (*Geterrcode() != dbstatus::locked) return;
    fpopmsg("record_locked", key, 0);
  }
  walk_order_lines(source_no.c_str(), false, [&](opdet_rec& line, opdet_xstruct& ext) {
    if (ext.planning_required[0] != 'Y' || line.order_line_status[0] != 'B') return true;
    optrnsd_rec quantities{};
    if (!line_transport_quantities(line, &quantities, 0, 0)) return true;
    for (int slot = 0; slot < transport_slots; ++slot) detail.quantities[slot] -= quantities.quantities[slot];
    return true;
  });
  FileRewrite(optrnsd_file, write_instance, &detail);
  FileUnlock(optrnsd_file, write_instance);
}

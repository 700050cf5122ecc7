// The component numbers the ASCII despatch file gives for a contracted line.
#include "src/despatch/ascii_file/ascii_components.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/confirmation/ascii_import_context.h"

namespace {

constexpr int component_instance = 1;

bool component_installed(const char* system, const char* component) {
  // A negative handle means the table is not open in this instance, so it is opened at first use.
  if (FileHandle(rbincom_file, component_instance) < 0) FileOpen(rbincom_file, component_instance, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%s", SystemComponentKey(system, component));
  rbincom_rec row{};
  return FileRead(rbincom_file, component_instance, "D", 1, key, lockflag::none, &row, 0) != 0;
}

}  // namespace

int component_take(ascii_import_ctx& ctx, const char* line_no, const char* system, char* component) {
  // The list may not have been created; that counts as no number left.
  if (!list_created(&ctx.components)) return 0;
  char key[5];
  std::snprintf(key, sizeof key, "%-4.4s", line_no);
  ascii_component_entry entry{};
  if (list_read(&ctx.components, "D", 0, key, &entry) != -1) return 0;
  // Erased before the check, so the next call goes on to the line's next number instead of meeting
  // the same one again.
  list_erase(&ctx.components);
  const std::string number = field_text(entry.component_no, 10);
  if (component_installed(system, number.c_str())) {
    // Filled only with the order and line number that the log entry is made under.
    opdet_rec line{};
    std::memcpy(line.order_no, ctx.order_number, sizeof line.order_no);
    std::memcpy(line.lineno, key, sizeof line.lineno);
    const std::string system_text = field_text(system, 10);
    ascii_log(ctx, 1, &line, fmsg("component_no_exists", system_text.c_str(), number.c_str(), nullptr), nullptr);
    return 0;
  }
  std::snprintf(component, 11, "%-10.10s", entry.component_no);
  return -1;
}

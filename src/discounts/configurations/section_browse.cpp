// The order sections look-up of an order line.
#include "src/discounts/configurations/section_browse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/sections/order_sections_screen.h"
#include "src/orderlines/sections/order_sections_status.h"
#include "src/orderlines/upper_calls.h"

namespace {

constexpr int edit_key = 13;

// The key that ended the window through an added key; 0 for none.
int& added_key() {
  static int key = 0;
  return key;
}

// An added key: the highlighted section current, the window ended.
int end_with_section(LinkBrowse* browse) {
  if (browse->shown == 0) return -1;
  linkbrow_accept(browse);
  added_key() = browse->last_key;
  return -1;
}

// Shows the window until F1, F9 on a section or an added key; the key.
int run_window(LinkBrowse* browse) {
  added_key() = 0;
  linkbrow_start_at(browse, nullptr, 0);
  int key = 0;
  do key = linkbrow_dispatch(browse);
  while (key != fkey::abandon && !(key == fkey::accept && browse->shown != 0) && added_key() == 0);
  linkbrow_close(browse);
  return added_key() ? added_key() : key;
}

// The row of a section; false when its cross-reference row could not be
// read (a failed read is no missing link: the section would show unlinked).
bool fill_row(section_browse_row* row, const opsect_rec& section, int oporigx) {
  *row = section_browse_row{};
  std::snprintf(row->section, sizeof row->section, "%.10s", section.key + 10);
  std::snprintf(row->description, sizeof row->description, "%.61s", section.description[0]);
  std::snprintf(row->sstatus, sizeof row->sstatus, "%.1s", section.status);
  std::snprintf(row->promised, sizeof row->promised, "%.9s", section.promise_date);
  std::snprintf(row->duedate, sizeof row->duedate, "%.9s", section.due_date);
  std::snprintf(row->shipdate, sizeof row->shipdate, "%.9s", section.shipped_date);
  char key[121];
  std::snprintf(key, sizeof key, "%.20s", section.key);
  oporigx_rec link{};
  if (!origx_read(origx_type::exact_by, 3, oporigx, key, &link)) return dbstatus::no_row(*Geterrcode());
  std::snprintf(row->hdkey, sizeof row->hdkey, "%.10s", link.line_key);
  // Characters 8 and 9 of the row, counted from 1.
  std::snprintf(row->despatch, sizeof row->despatch, "%c%c", link.line_key[7], link.line_key[8]);
  return true;
}

}  // namespace

int section_list_build(section_browse_row* row, LinkedList* list, LinkBrowse* browse, int oporigx, int opsect,
                       const char* line_key, int mode) {
  if (!UsingDA0277()) return 0;
  list_create_unique(list, sizeof *row, sizeof row->section);
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line_key);
  oporigx_rec link{};
  if (!origx_read(origx_type::exact, 1, oporigx, key, &link)) {
    const int status = *Geterrcode();
    if (dbstatus::no_row(status)) {
      fpopmsg("no_oo_order", key, 0);
    } else {
      // The table failed: told as such, the run ends all the same.
      fpopmsg("system_error", std::to_string(status).c_str(), 0);
    }
    finish(0);
  }
  // The sections of the original order that the line's row names, the same
  // order whose sections orig_section_count counts.
  const std::string order(link.original_section, 10);
  std::snprintf(key, sizeof key, "%s", order.c_str());
  opsect_rec section{};
  bool found = opsect_read(1, 1, opsect, key, &section) != 0;
  if (!found) found = opsect_read(2, 1, opsect, key, &section) != 0;
  bool linked = true;
  while (found && std::strncmp(section.key, order.c_str(), 10) == 0) {
    if (!(linked = fill_row(row, section, oporigx))) break;
    list_write(list, row);
    found = opsect_read(2, 1, opsect, key, &section) != 0;
  }
  // A section or a link that cannot be read leaves no list short of it.
  if (!linked || (!found && !dbstatus::no_row(*Geterrcode()))) {
    fpopmsg("system_error", std::to_string(*Geterrcode()).c_str(), 0);
    return 0;
  }
  if (list->record_count == 0) return 0;
  linkbrow_init(browse, list, row, "formbrowse", "section");
  linkbrow_add_column(browse, row->section, "section");
  linkbrow_add_column(browse, row->description, "description");
  linkbrow_add_column(browse, row->sstatus, "sstatus");
  linkbrow_add_column(browse, row->promised, "promised");
  linkbrow_add_column(browse, row->duedate, "duedate");
  linkbrow_add_column(browse, row->shipdate, "shipdate");
  linkbrow_add_column(browse, row->hdkey, "hdkey");
  linkbrow_add_column(browse, row->despatch, "despatch");
  if (mode == -1) linkbrow_set_handler(browse, edit_key, end_with_section, nullptr);
  return list->record_count;
}

int section_browse(section_browse_row* row, LinkBrowse* browse, LinkedList* list, int oporigx, int opsect,
                   const char* line_key, opdet_rec* line, int mode) {
  for (;;) {
    if (mode == -1 && orig_section_count(oporigx, opsect, line_key) == 0) return 0;
    ScopedApp app("op", "section_browse");
    if (section_list_build(row, list, browse, oporigx, opsect, line_key, mode) == 0) {
      if (list_created(list)) list_free(list);
      return 0;
    }
    *row = section_browse_row{};
    const int key = run_window(browse);
    list_free(list);
    if (key == edit_key) {
      char code[11];
      std::snprintf(code, sizeof code, "%.10s", row->section);
      section_entry(opsect, oporigx, code, line_key, line);
      continue;
    }
    return key == fkey::accept ? -1 : 0;
  }
}

namespace {
// Provided to the order lines: the look-up of an order's sections.
[[maybe_unused]] const bool section_browse_provided_to_orderlines =
    orderlines_upper_calls().section_browse.provide(section_browse);
}  // namespace

// Choosing a part of an original line.
#include "src/orderlines/original_orders/original_order_pick.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/original_orders/original_order_close.h"
#include "src/orderlines/original_orders/original_order_lines.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/upper_calls.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

constexpr int kOriginalOrderPickLineKey = 14;
// Instance of the order tables the part rows are read through.
constexpr int kPartInstance = 2;

// The chosen part's line into line (its extension columns into line_ext
// when given) and its key into line_key. None is touched when the line
// cannot be had: the operator is told, and a read that failed rather than
// found nothing fails the document.
bool original_order_pick_read_line(int opdet_handle, const char* chosen_key, char* line_key, opdet_rec* line,
                                   opdet_xstruct* chosen_ext) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", chosen_key);
  opdet_rec read{};
  opdet_xstruct line_ext{};
  FXSelect(opdet_file, -1);
  if (!readx(opdet_file, opdet_handle, "D", 1, key, lockflag::none, &read, &line_ext, 0, 0, sizeof line_ext)) {
    const int status = *Geterrcode();
    if (row_read(status, "line of the part chosen"))
      tell_after_transaction("order_line_gone", key, 0);
    else
      tell_system_error_after_transaction(status);
    return false;
  }
  std::snprintf(line_key, kOriginalOrderPickLineKey + 1, "%.14s", chosen_key);
  *line = read;
  if (chosen_ext) *chosen_ext = line_ext;
  return true;
}

// The quantity decimals of the line: its own digit, else the system's.
int quantity_decimals(const opdet_rec& line) {
  const char digit = line.qty_dec[0];
  return digit >= '0' && digit <= '9' ? digit - '0' : SysKeyInt("STQTYDEC", "10");
}

// The header date that goes with the order's status.
const char* status_date(const ophead_rec& header) {
  const char status = header.status[0];
  if (status >= '1' && status <= '6') return header.date_required;
  if (status == '7' || status == 'D' || status == 'R') return header.date_despatched;
  return header.invoice_date;
}

void copy_section(orig_part_row_rec* part, const oporigx_rec& row) {
  std::snprintf(part->section, sizeof part->section, "%-10.10s", row.original_section + 10);
}

// The fields of the part's section (its description, status and dates)
// from the section row its link names; none without a section.
void copy_section_fields(int opsect_handle, orig_part_row_rec* part, const oporigx_rec& row) {
  if (blank_text(row.original_section + 10, 10)) return;
  section_fields(opsect_handle, row.original_section, part->section, part->description, part->section_status,
                 part->promise_date, part->due_date, part->shipped_date);
}

int read_part(int oporigx_handle, const char* mode, char* key, oporigx_rec* row) {
  return file_status(HandleFileRead(oporigx_file, oporigx_handle, mode, 2, key, lockflag::none, row, 0));
}

// The part rows of the original line of the line's row, in key 2 order;
// the first row missing ends the run ("no_oo_order"). None, the document
// failed, when a row could not be read: a window short of a part is not
// offered.
std::vector<orig_part_row_rec> part_rows(int oporigx_handle, int opsect_handle, const oporigx_rec& own) {
  char key[21];
  std::snprintf(key, sizeof key, "%s", own.original_line);
  oporigx_rec row{};
  int status = read_part(oporigx_handle, "D", key, &row);
  if (!row_read(status, "original line of the parts")) return {};
  if (status != dbstatus::ok) {
    fpopmsg("no_oo_order", key, 0);
    finish(exit_status::failed);
  }
  std::vector<orig_part_row_rec> rows;
  do {
    orig_part_row_rec part{};
    if (orig_part_row(row.line_key, &part)) {
      copy_section(&part, row);
      copy_section_fields(opsect_handle, &part, row);
      std::snprintf(part.despatch_group, sizeof part.despatch_group, "%10s", "");
      if (!orderlines_upper_calls().despatch_group_of_line(row.line_key, part.part, part.section, part.despatch_group,
                                                           part.despatch_status, part.despatch_pick))
        return {};
      rows.push_back(part);
    } else if (!row_read(*Geterrcode(), "line of a part")) {
      return {};
    }
    status = read_part(oporigx_handle, "N", key, &row);
  } while (status == dbstatus::ok &&
           std::strncmp(row.original_line, own.original_line, kOriginalOrderPickLineKey) == 0);
  if (!row_read(status, "part of the original line")) return {};
  return rows;
}

// The parts window; true with the chosen row in chosen when F9 ended it.
bool choose_part(const std::vector<orig_part_row_rec>& rows, const opdet_rec& line, orig_part_row_rec* chosen) {
  MemoryRows source(3, sizeof(orig_part_row_rec));
  for (const orig_part_row_rec& row : rows)
    source.add(std::string(row.part, 3), std::string(reinterpret_cast<const char*>(&row), sizeof row));
  orig_part_row_rec current{};
  const std::string part = fmsg("oo_despatch", 0), date = fmsg("oo_date", 0), status = fmsg("oo_status", 0),
                    ordered = fmsg("o_qty", 0), allocated = fmsg("a_qty", 0), despatched = fmsg("d_qty", 0);
  const std::string lineno(line.lineno, sizeof line.lineno);
  const std::string title = fmsg("oo_browse", lineno.c_str(), std::string(line.warehouse, strnlen(line.warehouse, 2)).c_str(),
                                 std::string(line.product, strnlen(line.product, 20)).c_str(), 0);
  BrTitle(title.c_str());
  brmsg(1, fmsg("f123670", 0));
  BrFormat(1, part.c_str(), 'S', 3, 0, current.part, 0);
  BrFormat(2, date.c_str(), 'S', 9, 0, current.date, 0);
  BrFormat(3, status.c_str(), 'S', 3, 0, current.status, 0);
  BrFormat(4, ordered.c_str(), 'S', 11, 0, current.ordered, 0);
  BrFormat(5, allocated.c_str(), 'S', 11, 0, current.allocated, 0);
  BrFormat(6, despatched.c_str(), 'S', 11, 0, current.despatched, 0);
  char key[121] = {};
  browse_rows(6, source, key, 3, reinterpret_cast<char*>(&current), sizeof current);
  *Getgotkey() = *Getfnkey();
  if (*Getfnkey() != fkey::accept) return false;
  *chosen = current;
  return true;
}

}  // namespace

int orig_part_row(const char* line_key, orig_part_row_rec* part) {
  opdet_rec line{};
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line_key);
  ophead_rec header{};
  orig_order_header_read(FileHandle(ophead_file, kPartInstance), key, &header, 0);
  if (!FileRead(opdet_file, kPartInstance, "D", 1, key, lockflag::none, &line, 0)) return 0;
  const int decimals = quantity_decimals(line);
  std::snprintf(part->part, sizeof part->part, "%3d", order_part_number(key));
  std::snprintf(part->status, sizeof part->status, "%-2.2s", header.status);
  std::snprintf(part->date, sizeof part->date, "%.9s", status_date(header));
  std::snprintf(part->line_key, sizeof part->line_key, "%.14s", line_key);
  std::snprintf(part->ordered, sizeof part->ordered, "%10.*f", decimals, line.qty_ordered);
  std::snprintf(part->allocated, sizeof part->allocated, "%10.*f", decimals, line.qty_allocated);
  std::snprintf(part->despatched, sizeof part->despatched, "%10.*f", decimals, line.qty_despatched);
  return -1;
}

int orig_line_pick(orig_part_row_rec* part, int opdet_handle, int oporigx_handle, int opsect_handle, char* line_key,
                   opdet_rec* line, opdet_xstruct* line_ext, int amend_check) {
  char warehouse[sizeof line->warehouse], product[sizeof line->product];
  std::memcpy(warehouse, line->warehouse, sizeof warehouse);
  std::memcpy(product, line->product, sizeof product);
  int changed = 0;
  if (amend_check == -1 &&
      !orig_line_amend_check(oporigx_handle, opdet_handle, line_key, warehouse, product, &changed))
    return 0;
  char key[21];
  std::snprintf(key, sizeof key, "%.14s", line_key);
  oporigx_rec own{};
  const int found = HandleFileRead(oporigx_file, oporigx_handle, "D", 1, key, lockflag::none, &own, 0);
  if (!row_read(file_status(found), "original line of the line") || !found) return 0;
  const int parts = orig_line_part_count(oporigx_handle, own.original_line);
  if (parts == 0) return 0;
  // A warehouse or product the check let the operator change (an unsplit
  // line only) stays as entered in the line read.
  const auto keep_entered = [&] {
    if (changed != -1) return;
    std::memcpy(line->warehouse, warehouse, sizeof warehouse);
    std::memcpy(line->product, product, sizeof product);
  };

  if (!SysKeyYes("OPORIGBROW", "10") && parts == 1) {
    if (!original_order_pick_read_line(opdet_handle, own.line_key, line_key, line, line_ext)) return 0;
    keep_entered();
    copy_section(part, own);
    std::snprintf(part->promise_date, sizeof part->promise_date, "%.9s", line->crsd);
    return -1;
  }

  const std::string module = Get_module();
  ScopedApp app(module.c_str(), "original_browse");
  const std::vector<orig_part_row_rec> rows = part_rows(oporigx_handle, opsect_handle, own);
  if (rows.empty()) return 0;
  orig_part_row_rec chosen{};
  if (!choose_part(rows, *line, &chosen)) return 0;
  if (!original_order_pick_read_line(opdet_handle, chosen.line_key, line_key, line, line_ext)) return 0;
  *part = chosen;
  keep_entered();
  return -1;
}

namespace {
// Provided to the order-input library: the choice of an original line's part.
[[maybe_unused]] const bool orig_line_pick_provided_to_oi = oi_upper_calls().orig_line_pick.provide(orig_line_pick);
}  // namespace

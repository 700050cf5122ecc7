// The entry screen of a despatch group: orders, sections or lines typed or
// tagged, checked, and added to the group.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/release/despatch_groups/despatch_entry_check.h"
#include "src/release/despatch_groups/despatch_entry_lookups.h"
#include "src/release/despatch_groups/despatch_group_browse.h"

namespace {

constexpr const char* kForm = "detail_entry";
constexpr int kReadInstance = 1;

struct mode_fields {
  const char* order;
  const char* part;  // null in mode 1
  const char* part_format;
};

mode_fields fields_of(int mode) {
  if (mode == despatch_entry_mode::sections) return {"section_order_no", "section", "S10"};
  if (mode == despatch_entry_mode::lines) return {"line_no_order_no", "line_no", "S4"};
  return {"order_no", nullptr, nullptr};
}

// The number of rows the screen takes: the form's array, at most 20.
int screen_rows() {
  int low = 0, high = 0;
  arraylim(kForm, "order_no", &low, &high);
  return std::clamp(high, 1, static_cast<int>(despatch_entry_rows));
}

int bind_rows(int mode, despatch_entry_field* rows, int count) {
  const mode_fields names = fields_of(mode);
  int field = 0;
  for (int i = 0; i < count; ++i) {
    AccessScreen(bindkind::input, nullptr, nullptr, ++field, names.order, i + 1, rows[i].order_no, "S10", 0, 0);
    if (names.part)
      AccessScreen(bindkind::input, nullptr, nullptr, ++field, names.part, i + 1, rows[i].part, names.part_format,
                   0, 0);
  }
  return field;
}

void clear_rows(int mode, despatch_entry_field* rows, int count) {
  const mode_fields names = fields_of(mode);
  for (int i = 0; i < count; ++i) rows[i] = despatch_entry_field{};
  clearsub(kForm, names.order);
  if (names.part) clearsub(kForm, names.part);
}

// Adds a line's value, cost and weight to the entry.
void add_line(opdespd_rec* entry, const opdet_rec& line) {
  entry->value += line.value;
  entry->second_amount += line.cost;
  entry->weight += line.weight;
}

// The status of a read that failed rather than found nothing, else 0.
int failed_read() {
  const int status = *Geterrcode();
  return read_failed(status) ? status : 0;
}

// Sums the order's lines into the entry; 0, or the status of a line that
// could not be read.
int sum_order(opdespd_rec* entry, const std::string& order_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no.c_str());
  const int lines = FileHandle(opdet_file, kReadInstance);
  opdet_rec line{};
  *Geterrcode() = dbstatus::ok;
  int found = read_from_key(opdet_file, lines, 1, key, &line);
  for (; found && std::strncmp(line.order_no, entry->order_no, 10) == 0;
       found = HandleFileRead(opdet_file, lines, "N", 1, key, lockflag::none, &line, 0))
    add_line(entry, line);
  return found ? 0 : failed_read();
}

// Sums the order's lines of the section into the entry; 0, or the status of
// a link or line that could not be read.
int sum_section(opdespd_rec* entry, const std::string& order_no, const std::string& section) {
  char base[32];
  std::snprintf(base, sizeof base, "%s", order_no.c_str());
  order_base_number(base);
  char key[121];
  std::snprintf(key, sizeof key, "%s", section_key(base, section.c_str()).c_str());
  const std::string wanted(key);
  const int links = FileHandle(oporigx_file, kReadInstance);
  oporigx_rec link{};
  *Geterrcode() = dbstatus::ok;
  int found = origx_read(origx_type::exact_by, 3, links, key, &link);
  for (; found == -1 && std::strncmp(link.original_section, wanted.c_str(), wanted.size()) == 0;
       found = origx_read(origx_type::next_by, 3, links, key, &link)) {
    if (std::strncmp(link.line_key, entry->order_no, 10) != 0) continue;
    char line_key[121];
    std::snprintf(line_key, sizeof line_key, "%.14s", link.line_key);
    opdet_rec line{};
    if (FileRead(opdet_file, kReadInstance, "D", 1, line_key, lockflag::none, &line, 0))
      add_line(entry, line);
    else if (const int status = failed_read())
      return status;
  }
  return found == -1 ? 0 : failed_read();
}

// The entry of a screen row with the sums of the lines it covers; *failed
// the status of a read that failed, else 0.
opdespd_rec entry_of(int mode, const char* despatch_no, const despatch_entry_field& row, int* failed) {
  opdespd_rec entry{};
  *failed = 0;
  const std::string order_no(row.order_no, strnlen(row.order_no, sizeof row.order_no));
  const std::string part(row.part, strnlen(row.part, sizeof row.part));
  put_field(entry.despatch_no, sizeof entry.despatch_no, despatch_no);
  put_field(entry.order_no, sizeof entry.order_no, order_no.c_str());
  put_field(entry.spare, sizeof entry.spare, "");
  if (mode == despatch_entry_mode::orders) {
    put_field(entry.section_or_line, sizeof entry.section_or_line, "");
    entry.entry_type[0] = despatch_entry_type::order;
    *failed = sum_order(&entry, order_no);
  } else if (mode == despatch_entry_mode::sections) {
    put_field(entry.section_or_line, sizeof entry.section_or_line, part.c_str());
    entry.entry_type[0] = despatch_entry_type::section;
    *failed = sum_section(&entry, order_no, part);
  } else {
    const std::string number = entry_line_number(part.c_str());
    put_field(entry.section_or_line, sizeof entry.section_or_line, number.c_str());
    entry.entry_type[0] = despatch_entry_type::line;
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s%-4.4s", order_no.c_str(), number.c_str());
    opdet_rec line{};
    *Geterrcode() = dbstatus::ok;
    if (FileRead(opdet_file, kReadInstance, "D", 1, key, lockflag::none, &line, 0))
      add_line(&entry, line);
    else
      *failed = failed_read();
  }
  return entry;
}

// Each filled row becomes an entry of the group and a line of the list.
void store_rows(despatch_group_view* view, int mode, despatch_entry_field* rows, int count) {
  for (int i = 0; i < count; ++i) {
    if (!rows[i].order_no[0] && !rows[i].part[0]) continue;
    int failed = 0;
    const opdespd_rec entry = entry_of(mode, view->despatch_no, rows[i], &failed);
    const despatch_entry_item item = despatch_entry_item_of(entry);
    // An entry is never stored with the sums of only some of its lines.
    if (failed) {
      fpopmsg("dg_lines_unread", item.order, item.line, std::to_string(failed).c_str(), 0);
      continue;
    }
    char key[LINKBROW_KEY_SIZE];
    std::snprintf(key, sizeof key, "%s", item.key);
    despatch_entry_item listed{};
    if (list_read(&view->list, "D", 0, key, &listed)) continue;
    if (opdespd_write(despatch_write::write, view->opdespd, &entry) != -1) {
      fpopmsg("entry_not_written", item.order, item.line, 0);
      continue;
    }
    list_try_write(&view->list, &item);
  }
  clear_rows(mode, rows, count);
}

// True when the group's order table has the group's row without an order:
// the group was picked.
bool group_picked(const char* despatch_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", group_order_key(despatch_no, "").c_str());
  opdespo_rec row{};
  return FileRead(opdespo_file, kReadInstance, "D", 1, key, lockflag::none, &row, 0) != 0;
}

}  // namespace

void despatch_detail_entry(despatch_group_view* view) {
  openform(kForm);
  fkeys(fmsg("f1_f2_f6_f9", 0), 0);
  const int count = screen_rows();
  despatch_entry_field rows[despatch_entry_rows] = {};
  int mode = despatch_entry_mode::orders;
  int at = 1;
  for (;;) {
    const int fields = bind_rows(mode, rows, count);
    newget(fields, at, 1);
    const int pressed = *Getfnkey();
    const int current = std::clamp(*Getfieldnum(), 1, fields);
    at = current;
    if (pressed == fkey::abandon) break;
    const int row = mode == despatch_entry_mode::orders ? current - 1 : (current - 1) / 2;
    if (pressed == fkey::lookup) {
      despatch_entry_lookup(mode, rows + row, count - row);
      continue;
    }
    int failed = 0;
    if (!despatch_entry_check(&failed, mode, view->opdespd, view->despatch_no, rows, count)) {
      at = failed;
      continue;
    }
    if (pressed != fkey::f6 && pressed != fkey::accept) continue;
    store_rows(view, mode, rows, count);
    at = 1;
    if (pressed != fkey::f6) continue;
    mode = mode % despatch_entry_mode::lines + 1;
    if (group_picked(view->despatch_no)) {
      fpopmsg("dg_picked", 0);
      mode = despatch_entry_mode::orders;
    }
  }
  closform(kForm);
  openform(view->browse.current_form);
  linkbrow_start_at(&view->browse, "", 1);
}

// The checks of orders, sections and lines joining a despatch group.
#include "src/release/despatch_groups/despatch_entry_check.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/release/despatch_groups/despatch_group_status.h"
#include "src/release/despatch_groups/despatch_group_tables.h"

namespace {

// Instance used by the order, line, section and link reads below. Entries looked up through
// on_some_group come by the caller's handle instead, while order_section_on_group takes its own
// entry handle with this instance.
constexpr int kDespatchEntryCheckReadInstance = 1;

// Fields may fill their whole width without a terminator, so the length is bounded by size. Only
// trailing blanks go: "AB  " gives "AB", and an all-blank field gives an empty string, which the
// checks use as their test for blank.
std::string despatch_entry_check_text(const char* field, std::size_t size) {
  std::string value(field, strnlen(field, size));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// order_base_number changes its buffer in place, so it works on a copy and the caller keeps the
// order number as typed.
std::string base_number(const std::string& order_no) {
  char number[32];
  std::snprintf(number, sizeof number, "%s", order_no.c_str());
  order_base_number(number);
  return despatch_entry_check_text(number, sizeof number);
}

// True when some group has an entry of key 2.
// 1 when the entry is on some group, 0 when not, -1 when the entries cannot
// be read (the status in the status code).
int on_some_group(int opdespd_handle, const std::string& entry_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", entry_key.c_str());
  opdespd_rec entry{};
  *Geterrcode() = dbstatus::ok;
  if (opdespd_read_told(despatch_read::exact_by, 2, opdespd_handle, key, &entry) == -1) return 1;
  // The status tells a missing entry from a failed read. It was cleared before the read, so an
  // older failure cannot be taken for this one.
  return read_failed(*Geterrcode()) ? -1 : 0;
}

// The first cross reference of the original order's section (key 3).
bool first_section_link(const std::string& base_order, const std::string& section, oporigx_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", section_key(base_order.c_str(), section.c_str()).c_str());
  return origx_read(origx_type::exact_by, 3, FileHandle(oporigx_file, kDespatchEntryCheckReadInstance), key, row) == -1;
}

// One row's check: the message shown and false when it may not join; the
// field to correct goes to *field.
class row_check {
 public:
  // The row counts from 1, as the field numbers below are worked out from it.
  row_check(int mode, int opdespd_handle, const char* despatch_no, std::size_t row)
      : mode_(mode), opdespd_(opdespd_handle), despatch_no_(despatch_number_key(despatch_no)), row_(row) {}

  // The order of steps matters: field_ must be set before a check can refuse, and order_ok fills
  // header_, which whole_order_ok reads afterwards. unread_ is not reset here, so an object serves
  // one row only.
  bool run(const despatch_entry_field& entry, int* field) {
    order_ = despatch_entry_check_text(entry.order_no, sizeof entry.order_no);
    part_ = despatch_entry_check_text(entry.part, sizeof entry.part);
    field_ = field;
    if (!order_ok()) return false;
    if (mode_ == despatch_entry_mode::orders) return whole_order_ok();
    if (mode_ == despatch_entry_mode::sections) return section_ok();
    return line_ok();
  }

 private:
  // Modes 2 and 3 put two fields on a row, order then part. Row 3 is field 3 in mode 1, but fields
  // 5 and 6 in the other modes.
  int order_field() const {
    const int row = static_cast<int>(row_);
    return mode_ == despatch_entry_mode::orders ? row : 2 * row - 1;
  }
  int part_field() const { return 2 * static_cast<int>(row_); }
  // An order that is not there, or not fit to join, is corrected on the
  // row's last field.
  int header_field() const { return mode_ == despatch_entry_mode::orders ? order_field() : part_field(); }

  // Entries that cannot be read refuse the row as if it were on a group,
  // and the refusal says why.
  bool on_group(const std::string& entry_key) {
    const int on = on_some_group(opdespd_, entry_key);
    // The status is kept at once, because a later read would overwrite the shared status code.
    if (on < 0) unread_ = std::to_string(*Geterrcode());
    return on != 0;
  }

  // The texts are passed as pointers and shown before the call returns, so callers may pass
  // c_str() of a temporary string.
  template <class... Texts>
  bool refuse(int field, const char* message, Texts... texts) {
    *field_ = field;
    // A kept read status takes precedence over the caller's message, so a failed read is not
    // reported as a real conflict.
    if (!unread_.empty())
      fpopmsg("dg_entries_unread", order_.c_str(), unread_.c_str(), 0);
    else
      fpopmsg(message, texts..., 0);
    return false;
  }

  bool order_ok() {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", order_.c_str());
    *Geterrcode() = dbstatus::ok;
    if (!FileRead(ophead_file, kDespatchEntryCheckReadInstance, "D", 1, key, lockflag::none, &header_, 0)) {
      const int status = *Geterrcode();
      if (read_failed(status))
        return refuse(header_field(), "dg_order_unread", order_.c_str(), std::to_string(status).c_str());
      return refuse(header_field(), "order_missing", order_.c_str());
    }
    const char status[2] = {header_.status[0], '\0'};
    // Statuses compare as characters. Above despatch_note_sent the order is refused; above
    // awaiting_despatch and up to despatch_note_sent it passes at once; at awaiting_despatch or
    // below it must still pass the test of despatch_order_done.
    if (status[0] > ophead_status::despatch_note_sent)
      return refuse(header_field(), "bad_order_status", order_.c_str(), status);
    if (status[0] > ophead_status::awaiting_despatch) return true;
    const int done = despatch_order_done(despatch_no_.c_str(), order_.c_str());
    // A positive result means the answer could not be read and a negative one refuses the order;
    // zero lets it pass.
    if (done > 0)
      return refuse(order_field(), "dg_done_unread", despatch_entry_check_text(despatch_no_.c_str(), 10).c_str(),
                    order_.c_str(),
                    std::to_string(*Geterrcode()).c_str());
    if (done < 0) return refuse(order_field(), "dg_pick_done", despatch_no_.c_str());
    return true;
  }

  bool whole_order_on_some_group() {
    return on_group(entry_on_group_key(order_.c_str(), "", despatch_entry_type::order));
  }

  bool whole_order_ok() {
    if (whole_order_on_some_group()) return refuse(order_field(), "order_on_despg", order_.c_str());
    if (const int sections = order_section_on_group(order_.c_str(), base_number(order_).c_str(), despatch_no_.c_str())) {
      // A positive result is a failed read: keeping its status makes the refusal below show that
      // instead of sections_on_desp. A negative result leaves unread_ empty, so the section
      // message appears.
      if (sections > 0) unread_ = std::to_string(*Geterrcode());
      return refuse(order_field(), "sections_on_desp", order_.c_str());
    }
    // Both conditions are needed: an order awaiting despatch with a blank picking status may join.
    if (header_.status[0] == ophead_status::awaiting_despatch && !despatch_entry_check_text(header_.picking_status, 8).empty())
      return refuse(order_field(), "print_desp_note", order_.c_str());
    return true;
  }

  bool section_ok() {
    if (whole_order_on_some_group()) return refuse(order_field(), "order_on_desp", order_.c_str());
    if (on_group(entry_on_group_key(order_.c_str(), part_.c_str(), despatch_entry_type::section)))
      return refuse(part_field(), "section_on_despg", part_.c_str());
    // Links are looked up by the base number, whereas the section row further down is looked up by
    // the order as typed.
    const std::string base = base_number(order_);
    oporigx_rec first{};
    if (part_.empty()) return refuse(part_field(), "order_section_miss", order_.c_str(), part_.c_str());
    *Geterrcode() = dbstatus::ok;
    if (!first_section_link(base, part_, &first)) {
      if (read_failed(*Geterrcode()))
        return refuse(part_field(), "dg_lines_unread", order_.c_str(), part_.c_str(),
                      std::to_string(*Geterrcode()).c_str());
      return refuse(part_field(), "order_section_miss", order_.c_str(), part_.c_str());
    }
    if (!section_exists(FileHandle(opsect_file, kDespatchEntryCheckReadInstance), part_.c_str(), order_.c_str()))
      return refuse(part_field(), "section_miss", order_.c_str(), part_.c_str());
    // The first 10 characters of a line key are its order: "ORD1      0010" gives "ORD1". As the
    // link was found by base number, this order can differ from the typed one, so it gets its own
    // test for a whole-order entry.
    const std::string line_order = despatch_entry_check_text(first.line_key, 10);
    if (on_group(entry_on_group_key(line_order.c_str(), "", despatch_entry_type::order)))
      return refuse(order_field(), "order_on_desp", line_order.c_str());
    if (is_split_order_part(FileHandle(oporigx_file, kDespatchEntryCheckReadInstance), line_order.c_str()))
      return refuse(part_field(), "section_on_desp", order_.c_str(), part_.c_str(), despatch_entry_check_text(first.line_key, 14).c_str());
    return true;
  }

  bool line_ok() {
    // Keys use the converted line number; messages show the part as typed.
    const std::string line_number = entry_line_number(part_.c_str());
    if (whole_order_on_some_group()) return refuse(order_field(), "order_on_desp", order_.c_str());
    if (on_group(entry_on_group_key(order_.c_str(), line_number.c_str(), despatch_entry_type::line)))
      return refuse(part_field(), "linen_on_despg", part_.c_str());
    char line_key[121];
    // Order padded to 10 and line number to 4: "ORD1" with "0010" gives the 14 characters "ORD1
    // 0010".
    std::snprintf(line_key, sizeof line_key, "%-10.10s%-4.4s", order_.c_str(), line_number.c_str());
    opdet_rec line{};
    if (part_.empty()) return refuse(part_field(), "order_line_miss", order_.c_str(), part_.c_str());
    *Geterrcode() = dbstatus::ok;
    if (!FileRead(opdet_file, kDespatchEntryCheckReadInstance, "D", 1, line_key, lockflag::none, &line, 0)) {
      if (read_failed(*Geterrcode()))
        return refuse(part_field(), "dg_lines_unread", order_.c_str(), part_.c_str(),
                      std::to_string(*Geterrcode()).c_str());
      return refuse(part_field(), "order_line_miss", order_.c_str(), part_.c_str());
    }
    if (!despatch_entry_check_text(line.bundle_link, sizeof line.bundle_link).empty())
      return refuse(part_field(), "order_line_bcomp", part_.c_str());
    const int oporigx = FileHandle(oporigx_file, kDespatchEntryCheckReadInstance);
    char link[32];
    // Only the presence of a link matters here; the text returned in link is not used.
    if (orig_link_of_line(oporigx, line_key, link)) return refuse(part_field(), "os_line_has_section", part_.c_str());
    oporigx_rec own{};
    char key[121];
    // The read gets its own copy of the key, leaving line_key for the comparison that follows.
    std::snprintf(key, sizeof key, "%s", line_key);
    // A link row naming the line itself as its original is accepted. One naming another line
    // refuses it, as when "ORD2      0010" has the original "ORD1      0010".
    if (origx_read(origx_type::exact, 1, oporigx, key, &own) == -1 &&
        std::strncmp(own.original_line, line_key, 14) != 0)
      return refuse(part_field(), "linen_on_desp", part_.c_str());
    return true;
  }

  int mode_;
  int opdespd_;
  std::string despatch_no_;
  std::size_t row_;
  std::string order_, part_;
  std::string unread_;  // the status of entries that could not be read
  int* field_ = nullptr;
  ophead_rec header_{};
};

// A row with only a part still counts as filled, so it is checked with a blank order rather than
// skipped.
bool filled(const despatch_entry_field& entry) {
  return !despatch_entry_check_text(entry.order_no, sizeof entry.order_no).empty() || !despatch_entry_check_text(entry.part, sizeof entry.part).empty();
}

}  // namespace

// Two nested walks: the outer one goes through the group's entries for the base order, the inner
// one through the links of each section entry, looking for a line of the given order.
int order_section_on_group(const char* order_no, const char* base_order_no, const char* despatch_no) {
  const std::string group = despatch_number_key(despatch_no);
  char order[11];
  // Padded to 10 characters to match the order part of a line key, so "ORD1" does not match a line
  // of "ORD12".
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  char wanted[21];
  std::snprintf(wanted, sizeof wanted, "%-10.10s%-10.10s", group.c_str(), base_order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", wanted);
  const int entries = FileHandle(opdespd_file, kDespatchEntryCheckReadInstance);
  const int links = FileHandle(oporigx_file, kDespatchEntryCheckReadInstance);
  opdespd_rec entry{};
  *Geterrcode() = dbstatus::ok;
  int found = read_from_key(opdespd_file, entries, 1, key, &entry);
  // The comparison runs 20 characters from despatch_no, so it relies on the order number directly
  // following it in the row. The walk stops at the first entry of another group or order.
  for (; found && std::strncmp(entry.despatch_no, wanted, 20) == 0;
       found = opdespd_read_told(despatch_read::next, 1, entries, key, &entry)) {
    if (entry.entry_type[0] != despatch_entry_type::section) continue;
    char link_key[121];
    std::snprintf(link_key, sizeof link_key, "%s", section_key(base_order_no, entry.section_or_line).c_str());
    const std::string section_link(link_key);
    oporigx_rec link{};
    *Geterrcode() = dbstatus::ok;
    int linked = origx_read(origx_type::exact_by, 3, links, link_key, &link);
    for (; linked == -1 && std::strncmp(link.original_section, section_link.c_str(), 20) == 0;
         linked = origx_read(origx_type::next_by, 3, links, link_key, &link))
      if (std::strncmp(link.line_key, order, 10) == 0) return -1;
    // If linked is still -1, the walk merely reached another section. Only a read that returned no
    // row has a status worth testing.
    if (linked != -1 && read_failed(*Geterrcode())) return 1;
  }
  if (!found && read_failed(*Geterrcode())) return 1;
  return 0;
}

int despatch_entry_check(int* field, int mode, int opdespd_handle, const char* despatch_no,
                         const despatch_entry_field* rows, std::size_t row_count) {
  // Rows beyond the screen's maximum of 20 are not looked at.
  const std::size_t count = row_count < despatch_entry_rows ? row_count : despatch_entry_rows;
  for (std::size_t i = 0; i < count; ++i) {
    if (!filled(rows[i])) continue;
    // A new object per row keeps one row's header and read status from reaching the next. In mode
    // 3, a bad line number on the second row (i = 1) sets the field to 4.
    row_check check(mode, opdespd_handle, despatch_no, i + 1);
    if (!check.run(rows[i], field)) return 0;
  }
  // Also the result when no row is filled; the field is then left as it was.
  return -1;
}

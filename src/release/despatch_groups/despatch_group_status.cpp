// Despatch-group statuses and the groups of orders and lines.
#include "src/release/despatch_groups/despatch_group_status.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/release/despatch_groups/despatch_group_tables.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Works out the status of group entries and of groups, and finds the group an order or line
// belongs to. despatch_group_status walks a group's entries and asks despatch_line_status about
// them; that looks first for the group's order row, then at the order header, and only then at
// lines or a section. Lookups go from an order row to the order it names, or through the entries
// by key 2. The steps share the global status code, which tells an absent row from an unreadable
// one and must be tested before another read replaces it.
constexpr int kDespatchGroupStatusReadInstance = 1;

bool despatch_group_status_read_header(const std::string& order_no, ophead_rec* header) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no.c_str());
  return FileRead(ophead_file, kDespatchGroupStatusReadInstance, "D", 1, key, lockflag::none, header, 0) != 0;
}

bool despatch_group_status_read_line(const std::string& line_key, opdet_rec* line) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line_key.c_str());
  return FileRead(opdet_file, kDespatchGroupStatusReadInstance, "D", 1, key, lockflag::none, line, 0) != 0;
}

// True when a line of the order is back-ordered.
bool order_has_back_order_line(const std::string& order_no) {
  char key[121];
  // The order number fills only 10 of a line key's 14 characters, so when the exact read finds
  // nothing the next read brings the first line. The walk ends when those 10 characters change.
  std::snprintf(key, sizeof key, "%-10.10s", order_no.c_str());
  opdet_rec line{};
  *Geterrcode() = dbstatus::ok;
  int found = FileRead(opdet_file, kDespatchGroupStatusReadInstance, "D", 1, key, lockflag::none, &line, 0);
  // A real failure skips the second read, which would replace the status code and hide the failure
  // from the test at the end.
  if (!found && !read_failed(*Geterrcode()))
    found = FileRead(opdet_file, kDespatchGroupStatusReadInstance, "N", 1, key, lockflag::none, &line, 0);
  while (found && std::strncmp(line.order_no, key, 10) == 0) {
    if (line.order_line_status[0] == opdet_line_status::back_order) return true;
    found = FileRead(opdet_file, kDespatchGroupStatusReadInstance, "N", 1, key, lockflag::none, &line, 0);
  }
  // Lines that cannot be read count as back-ordered, as a line that cannot
  // be read does.
  return !found && read_failed(*Geterrcode());
}

// The header status outranks the entry: an order awaiting despatch gives "A" even when one of its
// lines is back-ordered. The entry type decides only for the remaining header statuses.
char entry_status_of_order(const opdespd_rec& entry, const ophead_rec& header, const std::string& order_no) {
  if (header.status[0] == ophead_status::despatch_note_sent) return despatch_status::picked;
  if (header.status[0] == ophead_status::awaiting_despatch) return despatch_status::allocated;
  switch (entry.entry_type[0]) {
    case despatch_entry_type::order:
      return order_has_back_order_line(order_no) ? despatch_status::back_order : despatch_status::allocated;
    case despatch_entry_type::section: {
      opsect_rec section{};
      char key[121];
      std::snprintf(key, sizeof key, "%s", section_key(order_no.c_str(), entry.section_or_line).c_str());
      if (opsect_read(1, 1, FileHandle(opsect_file, kDespatchGroupStatusReadInstance), key, &section) != -1)
        return despatch_status::back_order;
      // The section's status goes back unchanged, so it may be a letter other than A, B or P;
      // despatch_group_status then gives it no weight.
      return section.status[0];
    }
    default: {
      opdet_rec line{};
      char line_key[15];
      std::snprintf(line_key, sizeof line_key, "%-10.10s%-4.4s", order_no.c_str(), entry.section_or_line);
      if (!despatch_group_status_read_line(line_key, &line)) return despatch_status::back_order;
      return line.order_line_status[0] == opdet_line_status::back_order ? despatch_status::back_order
                                                                         : despatch_status::allocated;
    }
  }
}

// The pick list and status of the order a group row names: -1 with them (an
// order no longer on file leaves them blank), 1 when its header cannot be
// read (the status in the status code).
int group_order_fields(const opdespo_rec& row, char* group_order, char* pick_list, char* order_status) {
  // Copied before the header is read, so the caller has the order number even when the header is
  // gone or unreadable.
  if (group_order) std::snprintf(group_order, 11, "%-10.10s", row.group_order);
  ophead_rec header{};
  *Geterrcode() = dbstatus::ok;
  if (!despatch_group_status_read_header(std::string(row.group_order, strnlen(row.group_order, 10)), &header))
    return read_failed(*Geterrcode()) ? 1 : -1;
  std::snprintf(pick_list, 8, "%-7.7s", header.picking_status);
  std::snprintf(order_status, 2, "%c", header.status[0]);
  return -1;
}

// A row of the group's order table: -1 read, 0 none, 1 unreadable (the
// status in the status code).
int read_group_order(int key_number, const char* key_text, opdespo_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  *Geterrcode() = dbstatus::ok;
  if (FileRead(opdespo_file, kDespatchGroupStatusReadInstance, "D", key_number, key, lockflag::none, row, 0)) return -1;
  return read_failed(*Geterrcode()) ? 1 : 0;
}

// The group's status into group_status; false, the failure told, when the
// group header cannot be read (a group no longer on file leaves it as it is).
bool group_header_status(const char* despatch_no, char* group_status) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", despatch_number_key(despatch_no).c_str());
  opdesp_rec header{};
  *Geterrcode() = dbstatus::ok;
  // The told variant is needed here: opdesp_read puts the old status code back, which would make a
  // missing group look like an unreadable one.
  if (opdesp_read_told(despatch_read::exact, 1, FileHandle(opdesp_file, kDespatchGroupStatusReadInstance), key, &header) != -1)
    return row_read(*Geterrcode(), "despatch group header");
  std::snprintf(group_status, 2, "%c", header.status[0]);
  return true;
}

}  // namespace

void despatch_line_status(const opdespd_rec& entry, char* status) {
  // Entry fields can fill their whole width without a terminating zero, so the field size bounds
  // the length. The key builders pad the trimmed number again.
  std::string order_no(entry.order_no, strnlen(entry.order_no, sizeof entry.order_no));
  while (!order_no.empty() && order_no.back() == ' ') order_no.pop_back();
  const std::string despatch_no(entry.despatch_no, sizeof entry.despatch_no);
  status[0] = despatch_status::picked;
  status[1] = '\0';
  const int done = despatch_order_done(despatch_no.c_str(), order_no.c_str());
  if (done < 0) return;
  if (done > 0) {
    status[0] = despatch_status::back_order;  // unreadable: neither dealt with nor not
    return;
  }
  ophead_rec header{};
  if (!despatch_group_status_read_header(order_no, &header)) {
    // Only the missing status means the order is gone. Another failure gives "B", which makes the
    // whole group "B" instead of leaving the order out of account.
    if (*Geterrcode() != dbstatus::missing) {
      status[0] = despatch_status::back_order;  // unreadable: not taken for gone
      return;
    }
    fpopmsg("dg_order_gone", order_no.c_str(), 0);
    status[0] = despatch_status::gone;
    return;
  }
  status[0] = entry_status_of_order(entry, header, order_no);
}

void despatch_group_status(char* status, const char* despatch_no) {
  const char now = status[0];
  if (now == despatch_status::picked || now == despatch_status::despatched || now == despatch_status::closed) return;
  bool any_allocated = false, any_picked = false;
  const std::string group = despatch_number_key(despatch_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", group.c_str());
  const int handle = FileHandle(opdespd_file, kDespatchGroupStatusReadInstance);
  opdespd_rec entry{};
  int found = read_from_key(opdespd_file, handle, 1, key, &entry);
  // The walk stops when the first ten characters differ from the padded group number. One "B"
  // settles the result, so later entries are not read.
  while (found && std::strncmp(entry.despatch_no, group.c_str(), despatch_number_length) == 0) {
    char entry_status[2];
    despatch_line_status(entry, entry_status);
    if (entry_status[0] == despatch_status::back_order) {
      std::snprintf(status, 2, "%c", despatch_status::back_order);
      return;
    }
    any_allocated |= entry_status[0] == despatch_status::allocated;
    any_picked |= entry_status[0] == despatch_status::picked;
    found = opdespd_read_told(despatch_read::next, 1, handle, key, &entry);
  }
  // Entries that cannot be read count as an entry that cannot be read.
  if (!found && read_failed(*Geterrcode())) {
    std::snprintf(status, 2, "%c", despatch_status::back_order);
    return;
  }
  // "A" outranks "P": entries P, A, P give "A". A group without entries, or with only gone orders,
  // gives a blank.
  const char result = any_allocated ? despatch_status::allocated : any_picked ? despatch_status::picked : ' ';
  std::snprintf(status, 2, "%c", result);
}

int despatch_order_done(const char* despatch_no, const char* order_no) {
  opdespo_rec row{};
  return read_group_order(1, group_order_key(despatch_no, order_no).c_str(), &row);
}

int despatch_group_of_order(const char* order_no, char* despatch_no, char* pick_list, char* order_status) {
  std::snprintf(despatch_no, 11, "%10s", "");
  std::snprintf(pick_list, 8, "%7s", "");
  std::snprintf(order_status, 2, " ");
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  opdespo_rec row{};
  // Both 0 and 1 go straight back with the outputs blank; only -1 goes on to the order's header.
  if (const int read = read_group_order(2, key, &row); read >= 0) return read;
  std::snprintf(despatch_no, 11, "%-10.10s", row.despatch_no);
  return group_order_fields(row, nullptr, pick_list, order_status);
}

int despatch_order_info(const char* despatch_no, const char* order_no, char* group_order, char* pick_list,
                        char* order_status) {
  std::snprintf(group_order, 11, "%10s", "");
  std::snprintf(pick_list, 8, "%7s", "");
  std::snprintf(order_status, 2, " ");
  opdespo_rec row{};
  if (const int read = read_group_order(1, group_order_key(despatch_no, order_no).c_str(), &row); read >= 0)
    return read;
  return group_order_fields(row, group_order, pick_list, order_status);
}

bool despatch_group_of_line(const char* line_key, const char* part_text, const char* section, char* despatch_no,
                            char* group_status, char* pick_list) {
  const std::string order_no(line_key, strnlen(line_key, 10));
  std::snprintf(group_status, 2, " ");
  const char* part = part_text;
  while (*part == ' ') ++part;
  // Part text such as "  0" marks a whole order and skips this lookup. Otherwise the lookup first
  // blanks despatch_no, replacing a number passed in; when it finds no row the number stays blank
  // and the entries are searched below. group_status holds the order's status here until the group
  // header's replaces it.
  if (*part != '0' && despatch_group_of_order(order_no.c_str(), despatch_no, pick_list, group_status) > 0)
    return row_read(*Geterrcode(), "despatch group of the order");
  if (!blank(despatch_no, despatch_number_length)) return group_header_status(despatch_no, group_status);
  // A key shorter than ten characters yields an empty line number instead of a pointer beyond the
  // end of the text.
  const std::string line_number(line_key + std::min<std::size_t>(strnlen(line_key, 14), 10));
  const std::string keys[] = {entry_on_group_key(order_no.c_str(), "", despatch_entry_type::order),
                              entry_on_group_key(order_no.c_str(), section, despatch_entry_type::section),
                              entry_on_group_key(order_no.c_str(), line_number.c_str(), despatch_entry_type::line)};
  const int handle = FileHandle(opdespd_file, kDespatchGroupStatusReadInstance);
  for (const std::string& wanted : keys) {
    // The section key is recognised by its address in the array, so the loop must go by reference;
    // a copy would not match and a blank section would be searched for.
    if (&wanted == &keys[1] && blank(section, 10)) continue;
    char key[121];
    std::snprintf(key, sizeof key, "%s", wanted.c_str());
    opdespd_rec entry{};
    *Geterrcode() = dbstatus::ok;
    if (opdespd_read_told(despatch_read::exact_by, 2, handle, key, &entry) != -1) {
      // A failed read ends the search: going on to a narrower key could report another group than
      // the unread entry's.
      if (read_failed(*Geterrcode())) return row_read(*Geterrcode(), "despatch group entry");
      continue;
    }
    std::snprintf(despatch_no, 11, "%-10.10s", entry.despatch_no);
    return group_header_status(despatch_no, group_status);
  }
  return true;
}

int despatch_pick_check() { return -1; }

namespace {
// Provided to the order lines: the despatch group of a line.
[[maybe_unused]] const bool despatch_group_of_line_provided_to_orderlines =
    orderlines_upper_calls().despatch_group_of_line.provide(despatch_group_of_line);
}  // namespace

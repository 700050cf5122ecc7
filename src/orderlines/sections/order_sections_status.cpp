// Sections and their lines: the section status that follows the lines, the
// default section of back orders, a line's section on the cross-reference and
// the section column of the line array.
#include "src/orderlines/sections/order_sections_status.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/status.h"

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/run.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/datafile/settings/combined_switches.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/row_wait.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"

namespace {

constexpr int order_sections_status_line_instance = 2;
constexpr std::size_t section_key_length = 20;

// Walks the cross-reference rows of the section key (key 3) in key order,
// handing each to visit until it answers false. 1 when the section has rows,
// 0 when it has none, -1 when they could not be read (the open transaction
// is failed).
template <class Visit>
int each_section_link(int oporigx, const char* section_key, Visit visit) {
  char key[121];
  std::snprintf(key, sizeof key, "%.20s", section_key);
  oporigx_rec link{};
  *Geterrcode() = dbstatus::ok;
  if (!origx_read(origx_type::exact_by, 3, oporigx, key, &link))
    return row_read(*Geterrcode(), "the cross references of a section") ? 0 : -1;
  do {
    if (std::strncmp(link.original_section, section_key, section_key_length) != 0) return 1;
    if (!visit(link)) return 1;
  } while (origx_read(origx_type::next_by, 3, oporigx, key, &link));
  return row_read(*Geterrcode(), "the cross references of a section") ? 1 : -1;
}

// Reads the line of a cross-reference row (instance 2): 1 read, 0 gone
// ("oo_gone", told once the open transaction is over), -1 held past the
// wait or unreadable (the open transaction is failed).
int read_linked_line(const oporigx_rec& link, opdet_rec* line, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", link.line_key);
  const std::string line_key(key);
  const auto read = [&] {
    std::snprintf(key, sizeof key, "%s", line_key.c_str());
    (void)FileRead(opdet_file, order_sections_status_line_instance, "D", 1, key, lock, line, 0);  // the status code tells
    return *Geterrcode();
  };
  const int status = lock ? read_while_held({"record_locked", line_key, "order line " + line_key, true}, read) : read();
  if (status == dbstatus::ok) return 1;
  if (dbstatus::no_row(status)) {
    tell_after_transaction("oo_gone", line_key.c_str(), 0);
    return 0;
  }
  row_read(status, ("order line " + line_key).c_str());
  return -1;
}

// Sets the status of the section row of the key when it exists, the row
// taken with lock (waited for while another user holds it); -1 when
// rewritten. A row that cannot be had, read or rewritten fails the open
// transaction.
int store_status(int opsect, const char* section_key, char status) {
  const int entry_status = *Geterrcode();
  if (!UsingDA0277()) {
    *Geterrcode() = entry_status;
    return 0;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%.20s", section_key);
  const std::string wanted(key);
  opsect_rec section{};
  const int found = read_while_held({"record_locked", wanted, "section " + wanted, true}, [&] {
    std::snprintf(key, sizeof key, "%s", wanted.c_str());
    return ARead(opsect, readmode::exact, key, 1, lockflag::lock, &section, sizeof section);
  });
  if (found != dbstatus::ok) {
    row_read(found, ("section " + wanted).c_str());
    return 0;
  }
  section.status[0] = status;
  section.status[1] = '\0';
  return row_changed(ARewrite(opsect, &section, sizeof section, 0), ("status of section " + wanted).c_str()) ? -1 : 0;
}

// The section code of a cross-reference row, "%-10.10s".
std::string link_section(const oporigx_rec& link) {
  char code[section_code_length + 1];
  std::snprintf(code, sizeof code, "%-10.10s", link.original_section + 10);
  return code;
}

}  // namespace

int section_status_update(int oporigx, int opsect, const char* key, int release) {
  char status = section_status::allocated;
  bool released = true;
  const int walked = each_section_link(oporigx, key, [&](const oporigx_rec& link) {
    opdet_rec line{};
    const bool releasing = release == -1;
    const int read = read_linked_line(link, &line, releasing ? 1 : 0);
    if (read < 0) released = false;
    if (read <= 0) return false;
    if (releasing && line.line_type[0] == 'S' && line.order_line_status[0] == 'B') {
      line.qty_allocated = line.qty_ordered;
      line.unit_qty_allocated = line.unit_qty_ordered;
      line.order_line_status[0] = ' ';
      released = FileRewrite(opdet_file, order_sections_status_line_instance, &line) != 0;
      if (!released) {
        FileUnlock(opdet_file, order_sections_status_line_instance);
        const std::string why = "order line " + std::string(link.line_key, 14) + " could not be rewritten";
        dbi_failx(why.c_str());
        return false;
      }
    } else if (releasing) {
      FileUnlock(opdet_file, order_sections_status_line_instance);
    }
    if (line.order_line_status[0] == 'B' || line.order_line_status[0] == 'D') status = line.order_line_status[0];
    return true;
  });
  // A section whose lines could not be read or released keeps its status
  // (the open transaction is failed).
  return released && walked >= 0 ? store_status(opsect, key, status) : 0;
}

int section_fully_allocated(int oporigx, int opsect, const char* key) {
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%.20s", key);
  opsect_rec section{};
  if (opsect_read(1, 1, opsect, read_key, &section) && section.status[0] == section_status::allocated) return -1;
  bool allocated = true;
  const int walked = each_section_link(oporigx, key, [&](const oporigx_rec& link) {
    opdet_rec line{};
    if (read_linked_line(link, &line, 0) <= 0) {
      allocated = false;  // a line that has gone cannot be counted as allocated
      return false;
    }
    if (line.line_type[0] != 'C' && amounts_differ(line.qty_ordered, line.qty_allocated)) allocated = false;
    return allocated;
  });
  if (walked == 0) {
    tell_after_transaction("os_gone", read_key, 0);
    return 0;
  }
  if (walked < 0 || !allocated) return 0;
  store_status(opsect, key, section_status::allocated);
  return -1;
}

int back_order_section_make(int opsect, const char* key) {
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%.20s", key);
  opsect_rec section{};
  if (opsect_read(1, 1, opsect, read_key, &section)) return -1;
  if (!UsingDA0277()) return 0;
  // Only a section not on file is made; one that cannot be read fails the
  // open transaction.
  if (!row_read(*Geterrcode(), "section")) return 0;
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  section = opsect_rec{};
  std::snprintf(section.key, sizeof section.key, "%-20.20s", key);
  std::snprintf(section.description[0], sizeof section.description[0], "%s", fmsg("os_back_order_sect", 0));
  section.status[0] = section_status::fresh;
  std::snprintf(section.promise_date, sizeof section.promise_date, "%.8s", Getsysdate());
  std::snprintf(section.due_date, sizeof section.due_date, "%.8s", Getsysdate());
  return row_changed(AWrite(opsect, &section, sizeof section, 0), "section") ? -1 : 0;
}

int line_section_changed(char* code, int oporigx, const char* line_key, int copy) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line_key);
  oporigx_rec link{};
  if (!origx_read(origx_type::exact, 1, oporigx, key, &link)) return 0;
  char current[section_code_length + 1];
  std::snprintf(current, sizeof current, "%-10.10s", code);
  const std::string linked = link_section(link);
  if (linked == current) return 0;
  if (copy) std::snprintf(code, section_code_length + 1, "%s", linked.c_str());
  return -1;
}

int orig_section_count(int oporigx, int opsect, const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line_key);
  oporigx_rec link{};
  if (!origx_read(origx_type::exact, 1, oporigx, key, &link)) return 0;
  const std::string original(link.original_section, 10);
  std::snprintf(key, sizeof key, "%s", original.c_str());
  opsect_rec section{};
  int count = opsect_read(1, 1, opsect, key, &section) ? 1 : 0;  // positions at the order's first section
  while (opsect_read(2, 1, opsect, key, &section) && std::strncmp(section.key, original.c_str(), 10) == 0) ++count;
  return count;
}

void show_line_sections(int oporigx) {
  for (int row = 1; row <= 8; ++row) {
    char line_key[17] = {};
    oi_saved_fields(row, line_key, 1);
    if (blank_text(line_key, sizeof line_key - 1)) continue;
    char key[121];
    std::snprintf(key, sizeof key, "%.14s", line_key);
    oporigx_rec link{};
    std::string code;
    if (origx_read(origx_type::exact_by, 2, oporigx, key, &link) &&
        !blank_text(link.original_section + 10, section_code_length))
      code = link_section(link);
    putarray("line_details", "section", row, code.c_str(), 0);
  }
}

// The section belongs to the original order of the line's row, whatever order the line is in now.
int section_remove(int opsect, int oporigx, const char* code, const char* /*order_no*/, const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line_key);
  oporigx_rec link{};
  if (!origx_read(origx_type::exact, 1, oporigx, key, &link)) {
    fpopmsg("oo_gone", key, 0);
    finish(exit_status::failed);
  }
  char section_read_key[121];
  std::snprintf(section_read_key, sizeof section_read_key, "%-10.10s%-10.10s", link.original_line, code);
  const std::string original(link.original_line, 10);
  opsect_rec section{};
  std::snprintf(section.key, sizeof section.key, "%.20s", section_read_key);
  opsect_delete(opsect, &section);  // nothing to do when the section has no row
  std::snprintf(key, sizeof key, "%s", section_read_key);
  while (origx_read(origx_type::exact_by, 3, oporigx, key, &link)) {
    char linked[15];
    std::snprintf(linked, sizeof linked, "%.14s", link.line_key);
    if (!orig_link_write(5, oporigx, linked, original.c_str(), linked, opsect, "", 0)) break;
    std::snprintf(key, sizeof key, "%s", section_read_key);
  }
  return -1;
}

int section_split_line(int oporigx, const char* code, const char* order_no, char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", section_key(order_no, code).c_str());
  oporigx_rec link{};
  if (!origx_read(origx_type::exact_by, 3, oporigx, key, &link)) return 0;
  char order[11];
  std::snprintf(order, sizeof order, "%.10s", link.line_key);
  if (!is_split_order_part(oporigx, order)) return 0;
  std::snprintf(line_key, 15, "%.14s", link.line_key);
  return -1;
}

void section_follow_link(int oporigx, int opsect, const char* key, int status_flag) {
  const int entry_status = *Geterrcode();
  if (!UsingDA0277()) {
    *Geterrcode() = entry_status;
    return;
  }
  if (blank_text(key + 10, section_code_length)) return;
  back_order_section_make(opsect, key);
  if (status_flag == -1) section_status_update(oporigx, opsect, key, 0);
}

// The section and original-order rows of converted lines.
#include "platform/core/values/strings.h"
#include "src/orderentry/conversion/conversion_line_links.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/tax/australian/australian_tax_rows.h"

namespace {

int link_handle() { return FileHandle(oporigx_file, 2); }
int section_handle() { return FileHandle(opsect_file, 2); }

std::string line_key(const opdet_rec& line) { return std::string(line.order_no, strnlen(line.order_no, 14)); }

// The status of an erase that did nothing: no such row, or rows not kept
// (the feature off leaves the status as it was set).
bool gone_or_not_kept(int status) { return status >= 0 || dbstatus::no_row(status); }

// The new order's section row, copied from the source's, unless it exists;
// without a source row the link write below makes the default section.
void section_row_written(const char* source_no, const char* order_no, const std::string& section) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", section_key(order_no, section.c_str()).c_str());
  opsect_rec row{};
  if (opsect_read(1, 1, section_handle(), key, &row) == -1) return;
  std::snprintf(key, sizeof key, "%s", section_key(source_no, section.c_str()).c_str());
  if (opsect_read(1, 1, section_handle(), key, &row) != -1) return;
  std::snprintf(row.key, sizeof row.key, "%s", section_key(order_no, section.c_str()).c_str());
  row.status[0] = section_status::fresh;
  row.status[1] = '\0';
  opsect_write(4, section_handle(), &row);
}

}  // namespace

std::string source_line_section(const char* source_line_key) {
  char link[21 + 1] = {};
  if (orig_link_of_line(link_handle(), source_line_key, link) != -1) return std::string(10, ' ');
  char section[11];
  std::snprintf(section, sizeof section, "%-10.10s", link + 10);
  return section;
}

void converted_line_links(const opdet_rec& line, const char* source_no, const std::string& section,
                          bool original_order) {
  if (!blank(section)) section_row_written(source_no, line.order_no, section);
  if (!original_order) return;
  char order_no[11];
  std::snprintf(order_no, sizeof order_no, "%.10s", line.order_no);
  const bool component = line.bundle_link[0] == 'B';
  orig_link_write(orig_link::new_line, link_handle(), line_key(line).c_str(), order_no, "", section_handle(),
                  section.c_str(), component ? 0 : -1);
}

bool quotation_line_links_delete(const opdet_rec& line, std::string* previous_section) {
  const std::string key = line_key(line);
  const std::string section = source_line_section(key.c_str());
  if (section != *previous_section && !blank(section)) {
    opsect_rec row{};
    std::snprintf(row.key, sizeof row.key, "%s", section_key(line.order_no, section.c_str()).c_str());
    *Geterrcode() = dbstatus::ok;  // left as it is when sections are not in use
    // A section another line took already is gone; one held or failed stays.
    if (!opsect_delete(section_handle(), &row) && !gone_or_not_kept(*Geterrcode())) return false;
  }
  *previous_section = section;
  *Geterrcode() = dbstatus::ok;
  if (!origx_delete(link_handle(), key.c_str()) && !gone_or_not_kept(*Geterrcode())) return false;
  aus_line_tax_row(&line, aus_row::erase);
  return true;
}

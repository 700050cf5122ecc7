// The section keys of a line's forms.
#include "src/orderlines/detail_steps/line_section_keys.h"

#include <cstdio>
#include <string>

#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/sections/order_sections_codes.h"
#include "src/orderlines/sections/order_sections_screen.h"
#include "src/orderlines/upper_calls.h"
#include "src/common/link_browse/link_browse.h"
#include "src/datafile/list/linked_list.h"
#include "src/discounts/configurations/section_browse_row.h"

// Works on the section code in the line context: choosing an existing one, proposing the next one
// and opening its screen. The look-up takes the code from the browse window when that returns -1;
// otherwise it keeps a code that exists on the order and replaces one that does not with the
// order's last section. The sections are read through the order's open files, and the screen needs
// a code already in place.
void line_section_lookup(order_ctx* order, line_ctx* line) {
  section_browse_row row{};
  LinkBrowse browse{};
  LinkedList list{};
  const std::string key = opdet_key_of(line->line);
  if (orderlines_upper_calls().section_browse(&row, &browse, &list, order->files->oporigx, order->files->opsect,
                                              key.c_str(), &line->line, 0) == -1) {
    std::snprintf(line->section, sizeof line->section, "%-10.10s", row.section);
  } else if (!section_exists(order->files->opsect, line->section, order->header->order_no)) {
    last_section_code(order->files->opsect, order->header->order_no, line->section);
  }
}

void line_next_section(order_ctx* order, line_ctx* line) {
  char code[12] = {};
  last_section_code(order->files->opsect, order->header->order_no, code);
  // No last code means the order has no section yet; the configured first code is then used as it
  // stands, not advanced.
  if (blank_text(code, 10))
    std::snprintf(code, sizeof code, "%-10.10s", SysKeyValue("OPSECFIRST", "10"));
  else
    next_section_code(order->section_format, order->section_chars, code);
  // Cut or padded with blanks to ten characters. The code goes into the line context only; no
  // section row is written here.
  std::snprintf(line->section, sizeof line->section, "%-10.10s", code);
}

void line_section_screen(order_ctx* order, line_ctx* line) {
  if (!order->sections || blank_text(line->section, 10)) return;
  const std::string key = opdet_key_of(line->line);
  section_entry(order->files->opsect, order->files->oporigx, line->section, key.c_str(), &line->line);
}

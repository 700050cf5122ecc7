// Quantities an order part does not keep, returned to the base or
// original order.
#include "src/release/backorders/part_returns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dbi.h"
#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/original_orders/original_order_close.h"
#include "src/orderlines/original_orders/original_order_lines.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/release/stock_record_lock.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int update_instance = 2;
constexpr int legal_paper_slot = 1;

std::string key_of(const opdet_rec& line) { return std::string(line.order_no, opdet_key_length); }

bool read_line(int opdet, const std::string& key_text, opdet_rec* line, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  return ARead(opdet, readmode::exact, key, 1, lock, line, sizeof *line) >= 0;
}

// Rewrites the line of its key (read again with lock first).
bool rewrite_line(int opdet, const opdet_rec& line) {
  opdet_rec stored{};
  if (!read_line(opdet, key_of(line), &stored, lockflag::lock)) return false;
  const bool done = ARewrite(opdet, &line, sizeof line, 0) >= 0;
  dbi_unlock(opdet, 0);
  return done;
}

void revalue(opdet_rec* line, int decimals) {
  line_value_tax(&line->value, line->unit_qty_ordered, line->unit_net_price, line, decimals, nullptr, nullptr,
                 nullptr);
}

// The base order's number of a line key, and its line there.
std::string base_line_key(const opdet_rec& line) {
  char number[16];
  std::snprintf(number, sizeof number, "%.10s", line.order_no);
  order_base_number(number);
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-10.10s%-4.4s", number, line.lineno);
  return key;
}

std::string original_order_of(const char* target_key) { return std::string(target_key, 10); }

// The new line's order goes on back order.
void original_order_to_back_order(const std::string& number) {
  const int ophead = FileHandle(ophead_file, update_instance);
  ophead_rec header{};
  orig_order_header_read(ophead, number.c_str(), &header, 1);
  set_row_text(header.status, "4");
  ARewrite(ophead, &header, sizeof header, 0);
  dbi_unlock(ophead, 0);
}

// The target of a return: "%-10.10s%-10.10s" of an order and a section.
std::string target_key(const std::string& order, const char* section) {
  char text[24];
  std::snprintf(text, sizeof text, "%-10.10s%-10.10s", order.c_str(), section);
  return text;
}

}  // namespace

void bundle_header_ref(const char* bundle_header_key, char* out) {
  std::snprintf(out, 6, "B%4d", std::atoi(std::string(bundle_header_key + 10, 4).c_str()));
}

int part_line_delete(int opdet, int oporigx, const char* line_key) {
  opdet_rec line{};
  if (!read_line(opdet, line_key, &line, lockflag::lock)) return 0;
  const bool erased = AErase(opdet) >= 0;
  dbi_unlock(opdet, 0);
  lp_delete(legal_paper_slot, line_key, lp_record::order_line);
  origx_delete(oporigx, line_key);
  return erased ? -1 : 0;
}

void part_line_key_settle(int opdet, int oporigx, char* line_key) {
  (void)oporigx;
  opdet_rec line{};
  if (read_line(opdet, line_key, &line, lockflag::none)) return;
  std::memcpy(line.order_no, line_key, opdet_key_length);
  const std::string base = base_line_key(line);
  if (read_line(opdet, base, &line, lockflag::none)) {
    std::snprintf(line_key, opdet_key_length + 1, "%s", base.c_str());
    return;
  }
  aborterr(fmsg("oo_dealloc_err", std::string(line_key, opdet_key_length).c_str(), base.c_str(), 0));
}

int part_rest_to_original(int opdet, int oporigx, int opsect, const char* target_key, opdet_rec* line,
                          int decimals, int new_line, char* bundle_ref) {
  opdet_rec& part = *line;
  const double rest = part.qty_ordered - part.qty_allocated;
  const double rest_units = part.unit_qty_ordered - part.unit_qty_allocated;
  const bool allocated = part.qty_allocated > 0;
  if (allocated) {
    part.qty_ordered = part.qty_allocated;
    part.unit_qty_ordered = part.unit_qty_allocated;
    if (part.qty_despatched > 0 && part.order_line_status[0] != 'T')
      set_row_text(part.order_line_status, "D");
    else if (part.qty_despatched == 0)
      set_row_text(part.order_line_status, " ");
    revalue(&part, decimals);
    rewrite_line(opdet, part);
  }
  if (rest <= 0) return -1;

  const std::string base_key = base_line_key(part);
  opdet_rec base{};
  if (read_line(opdet, base_key, &base, lockflag::lock)) {
    base.qty_ordered += rest;
    base.unit_qty_ordered += rest_units;
    base.weight += part.weight;
    base.qty_despatched = base.unit_qty_despatched = 0;
    revalue(&base, decimals);
    ARewrite(opdet, &base, sizeof base, 0);
    dbi_unlock(opdet, 0);
    if (allocated)
      set_row_text(part.order_line_status, "B");
    else
      part = base;
    return -1;
  }

  opdet_rec back = part;
  std::string back_key = base_key;
  if (new_line) {
    char key[opdet_key_length + 1];
    if (!next_orig_line_key(oporigx, key_of(part).c_str(), key)) return 0;
    back_key = key;
  }
  if (!blank_text(part.bundle_link, static_cast<int>(sizeof part.bundle_link))) {
    char header_key[opdet_key_length + 1];
    std::snprintf(header_key, sizeof header_key, "%-10.10s%4d", part.order_no, std::atoi(part.bundle_link + 1));
    bundle_header_ref(header_key, bundle_ref);
  } else if (part.line_type[0] == opdet_line_type::bundle) {
    std::snprintf(bundle_ref, 6, "B%4d", std::atoi(back_key.substr(10, 4).c_str()));
  }
  std::memcpy(back.order_no, back_key.c_str(), opdet_key_length);
  back.qty_ordered = rest;
  back.unit_qty_ordered = rest_units;
  back.qty_allocated = back.unit_qty_allocated = 0;
  back.qty_despatched = back.unit_qty_despatched = 0;
  set_row_text(back.order_line_status, "B");
  revalue(&back, decimals);
  if (AWrite(opdet, &back, sizeof back, 0) < 0) return 0;
  orig_link_write(orig_link::new_line, oporigx, back_key.c_str(), original_order_of(target_key).c_str(),
                  key_of(part).c_str(), opsect, target_key + 10, -1);
  original_order_to_back_order(back_key.substr(0, 10));
  if (!allocated) part = back;
  return -1;
}

int part_line_return(int oporigx, int opdet, int opsect, opdet_rec* line, int decimals, const char* target_key,
                     int delete_flag, int new_line, char* bundle_ref) {
  if (delete_flag == -1) line->qty_allocated = line->unit_qty_allocated = 0;
  if (line->qty_allocated == 0) part_line_delete(opdet, oporigx, key_of(*line).c_str());
  return part_rest_to_original(opdet, oporigx, opsect, target_key, line, decimals, new_line, bundle_ref);
}

namespace {

// The part line returned to its original order when sections are in use
// and its cross reference names one: true when done that way.
bool return_to_section(int opdet, int oporigx, int opsect, opdet_rec* line, int decimals, bool empty_section_blank,
                       char* bundle_ref) {
  char link[21] = {};
  orig_link_of_line(oporigx, key_of(*line).c_str(), link);
  const std::string original = std::string(link, 10);
  if (blank_text(original.c_str(), 10)) return false;
  if (line->qty_allocated == 0) {
    const std::string target = target_key(original, empty_section_blank ? "          " : "");
    part_line_return(oporigx, opdet, opsect, line, decimals, target.c_str(), -1, 0, bundle_ref);
  } else {
    const std::string target = target_key(original, SysKeyValue("OPSECTBACK", "10"));
    part_line_return(oporigx, opdet, opsect, line, decimals, target.c_str(), 0, -1, bundle_ref);
  }
  return true;
}

// The rest returned to the base order's line.
void return_to_base(int opdet, int oporigx, int opsect, opdet_rec* line, int decimals, char* bundle_ref) {
  if (line->qty_allocated == 0) part_line_delete(opdet, oporigx, key_of(*line).c_str());
  char number[16];
  std::snprintf(number, sizeof number, "%.10s", line->order_no);
  order_base_number(number);
  const std::string target = target_key(number, "          ");
  part_rest_to_original(opdet, oporigx, opsect, target.c_str(), line, decimals, 0, bundle_ref);
}

}  // namespace

void part_line_backorder(order_ctx* order, line_ctx* line, ophead_rec* header, char* bundle_ref) {
  (void)header;
  const order_files& files = *order->files;
  const int decimals = order->currency ? order->currency->value_decimals : 2;
  opdet_rec& part = line->line;
  if (!(order->sections &&
        return_to_section(files.opdet, files.oporigx, files.opsect, &part, decimals, false, bundle_ref)))
    return_to_base(files.opdet, files.oporigx, files.opsect, &part, decimals, bundle_ref);
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%.14s", part.order_no);
  part_line_key_settle(files.opdet, files.oporigx, key);
  std::memcpy(part.order_no, key, opdet_key_length);
}

void bundle_components_backorder(const char* bundle_line_key, const char* bundle_ref, order_ctx* order,
                                 line_ctx* line, ophead_rec* header) {
  const int opdet = order->files->opdet;
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", bundle_line_key);
  std::vector<std::string> components;
  opdet_rec component{};
  ARead(opdet, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  while (ARead(opdet, readmode::next, key, 1, lockflag::none, &component, sizeof component) >= 0 &&
         std::strncmp(component.order_no, bundle_line_key, 10) == 0 &&
         !blank_text(component.bundle_link, static_cast<int>(sizeof component.bundle_link)))
    components.push_back(key_of(component));
  for (const std::string& component_key : components) {
    if (!read_line(opdet, component_key, &line->line, lockflag::none)) continue;
    char reference[6];
    std::snprintf(reference, sizeof reference, "%s", bundle_ref);
    part_line_backorder(order, line, header, reference);
  }
}

void despatch_shortfall_return(const char* order_no, opdet_rec* line, int decimals, char* bundle_ref) {
  const int opdet = FileHandle(opdet_file, update_instance);
  const int oporigx = FileHandle(oporigx_file, update_instance);
  const int opsect = FileHandle(opsect_file, update_instance);
  const double short_of = line->qty_allocated - line->qty_despatched;
  if (line->line_type[0] == opdet_line_type::stock) {
    const int stock = FileHandle(stock_file, update_instance);
    stock_rec row{};
    if (lock_stock_record(stock, stock_key(line->warehouse, line->product).c_str(), &row, "y") != -1)
      stock_error_exit(-2);
    row.allocated_qty -= short_of;
    row.back_order_qty += short_of;
    ARewrite(stock, &row, sizeof row, 0);
    dbi_unlock(stock, 0);
  }
  line->qty_allocated = line->qty_despatched;
  line->unit_qty_allocated = line->unit_qty_despatched;
  if (!(UsingDA0277() && return_to_section(opdet, oporigx, opsect, line, decimals, true, bundle_ref)))
    return_to_base(opdet, oporigx, opsect, line, decimals, bundle_ref);
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line->order_no);
  part_line_key_settle(opdet, oporigx, key);
  ophead_rec header{};
  orig_order_header_read(FileHandle(ophead_file, update_instance), order_no, &header, 1);
  read_line(opdet, key, line, lockflag::none);
}

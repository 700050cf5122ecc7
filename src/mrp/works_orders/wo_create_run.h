// What one works-order creation shares between its header, its lines and
// the phantom explosion: the settings, the open tables and the rows.
#pragma once

#include <cstring>
#include <string>

#include "platform/core/storage/table_handle.h"
#include "src/mrp/bmassh_table.h"
#include "src/release/works_order_header.h"
#include "src/stock/rows/stock_table.h"

// Byte offsets of the header fields that the works-order header row's
// struct does not name.
namespace wo_header_at {
constexpr int order_date = 230, due_date = 240, stock_flag = 252, texts = 102, drawing = 268, drawing_rev = 290,
              second_ref = 296, second_rev = 318, code = 330, code_flag = 342, sales_order = 362,
              flag_374 = 374, decimals = 422, link_flag = 466, units = 468, link_ref = 480, flag_492 = 492,
              flag_818 = 818, quantity_required = 576, lead_time = 584, assembly_value = 592, line_sequence = 792;
}  // namespace wo_header_at

struct wo_create_settings {
  bool stock_installed = false;
  char cost_type = ' ';
  int qty_decimals = 0;
  int weight_decimals = 0;
  bool multi_unit = false;  // component quantities converted to the stock unit
  int levels = 0;
  bool line_lead_times = false;
  bool calendar_days = false;  // lead times in working days of the MRP calendar
  std::string calendar_dir;
  bool master = false;  // stock changes through the pending update list
  bool circuit_refs = false;
};

struct wo_create_run {
  wo_create_settings settings;
  int wait_mode = 0;
  const char* program = "";
  TableHandle headers, lines, material, bill, stock;
  TableHandle bill_refs, line_refs;  // circuit references, with "BMCCTREFS"
  TableHandle cost_lines;            // with cost lines installed
  std::string assembly_header_path;
  // The bill chosen: the key its header is read by and the key its lines
  // are exploded from (the assembly's own unless an alternative or
  // superseding bill is used), in the alternative tables or not.
  std::string bill_header_key, bill_lines_key;
  bool alternative_bill = false;
  char bom_kind = 'N';  // "N" own, "S" superseding, "A" alternative, "M" another product's, "L" a phantom's superseding
  // With a bill supersession mode above 0 a phantom's superseding bill in
  // force on the supersession day, itself a phantom, is exploded instead.
  int bom_supersession = 0;
  int supersession_day = 0;
  bool superseded = false;     // a superseding bill, the order's or a phantom's, was used
  TableHandle alternative_lines;  // bmaltd.m for a phantom's superseding bill
  // The route chosen (with the route flag): its key, kind and load code.
  std::string route_key;
  char route_kind = 'N';
  int route_code = 0;
  bmwoh_rec header{};
  int phantom_level = 0;
};

// Raw fields of a packed row.
inline char* wo_at(void* row, int offset) { return static_cast<char*>(row) + offset; }
inline const char* wo_at(const void* row, int offset) { return static_cast<const char*>(row) + offset; }
inline bool wo_blank(const void* row, int offset, int width) {
  const char* text = wo_at(row, offset);
  for (int i = 0; i < width; ++i)
    if (text[i] != ' ' && text[i] != '\0') return false;
  return true;
}
inline double wo_double(const void* row, int offset) {
  double value = 0;
  std::memcpy(&value, wo_at(row, offset), sizeof value);
  return value;
}
inline void wo_set_double(void* row, int offset, double value) { std::memcpy(wo_at(row, offset), &value, sizeof value); }
inline int wo_int(const void* row, int offset) {
  int value = 0;
  std::memcpy(&value, wo_at(row, offset), sizeof value);
  return value;
}
inline void wo_set_int(void* row, int offset, int value) { std::memcpy(wo_at(row, offset), &value, sizeof value); }
// Copies width characters (the target's terminator stays).
inline void wo_copy(void* target, int target_at, const void* source, int source_at, int width) {
  std::memcpy(wo_at(target, target_at), wo_at(source, source_at), static_cast<std::size_t>(width));
}

// The lead time back from a day, in plain or working days.
long wo_days_back(const wo_create_settings& settings, long day, long days);
// The assembly header of the key; 1 found, 0 missing, a negative status or
// cannot_open_assembly otherwise.
int wo_read_assembly(wo_create_run& run, const char* key, bmassh_rec* header);
// Reads the stock row with lock (no lock in master mode), waiting on another
// user's lock unless the run is unattended: the read's status (-8 held).
int wo_read_stock_locked(wo_create_run& run, const char* key, stock_rec* stock);

// The header: completed, numbered, written and read back with lock.
int wo_header_create(wo_create_run& run, const bmwoh_rec& templ, char* order_number);
// The component lines from the bill, with allocations, and the assembly's
// on-order.
int wo_lines_create(wo_create_run& run, int* line_counter);

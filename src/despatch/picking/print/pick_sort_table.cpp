// The sorted work table of a picking-list print.
#include "src/despatch/picking/print/pick_sort_table.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/run/run.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/picking/pick_row.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/print/pick_print_state.h"
#include "src/stock/rows/bin_tables.h"
#include "src/despatch/picking/pick_reads.h"

namespace {

constexpr int bin_index_file = 1075;  // stkbinx1.m
constexpr int bin_key_length = 12;    // key warehouse and bin of the pick key

// The zone of the row's bin; empty when the bin has no index row.
void bin_zone(const oppick_rec& row, char zone[7]) {
  char key[sizeof(stkbinx1_rec)] = {};
  std::memcpy(key, row.key_warehouse, bin_key_length);
  stkbinx1_rec bin{};
  zone[0] = '\0';
  if (ARead(FileHandle(bin_index_file, 1), readmode::exact, key, 1, lockflag::none, &bin, sizeof bin) >= 0)
    std::snprintf(zone, 7, "%.6s", bin.zone);
}

void sort_row_text(char* out, const oppick_rec& row, const ophead_rec& header, long day, bool by_zone, char zone) {
  char text[pick_sort_row_size + 1] = {};
  const char* key = row.list_no;
  if (by_zone) {
    char code[7];
    bin_zone(row, code);
    if (zone == 'z')
      std::snprintf(text, sizeof text, "%-6.6s%-18.18s%-42.42s", code, "", key);
    else
      std::snprintf(text, sizeof text, "%-6.6s%-8.8s%-10.10s%-42.42s", code, header.customer,
                    zone == 'o' ? header.order_no : "", key);
  } else {
    std::snprintf(text, sizeof text, "%-8.8s%06ld%-10.10s%-42.42s", header.customer, day, header.order_no, key);
  }
  std::memset(out, 0, pick_sort_row_size);
  std::memcpy(out, text, pick_sort_prefix_length + pick_key_length);
}

int read_pick_by_sort_row(int oppick_handle, oppick_rec& pick_row, const char* sort_row) {
  char key[pick_key_length + 1] = {};
  std::memcpy(key, sort_row + pick_sort_prefix_length, pick_key_length);
  return ARead(oppick_handle, readmode::exact, key, 1, lockflag::none, &pick_row, pick_row_size);
}

int step(int mode, int oppick_handle, int sort_handle, oppick_rec& pick_row, char* sort_row) {
  if (sort_handle != -1) {
    char key[pick_sort_row_size + 1] = {};  // the read gives back the key found and its zero byte
    std::memcpy(key, sort_row, pick_sort_row_size);
    const int status = ARead(sort_handle, mode, key, 1, lockflag::none, sort_row, pick_sort_row_size);
    if (status < 0) return status;
    return read_pick_by_sort_row(oppick_handle, pick_row, sort_row);
  }
  char key[pick_key_length + 1] = {};
  std::memcpy(key, pick_row.list_no, pick_key_length);
  return ARead(oppick_handle, mode, key, 1, lockflag::none, &pick_row, pick_row_size);
}

}  // namespace

bool pick_sort_by_zone() {
  return picking_statics().da0771_on && SysKeyYes("STPICKZONE", "00") && picking_statics().zone[0] != ' ';
}

int pick_sort_file_build(std::string& name, int oppick_handle, const char* list_no, int ophead_handle) {
  char file[32];
  std::snprintf(file, sizeof file, "op%06d.t", uniqueno());
  const std::string directory = work_directory();
  name = directory.empty() ? std::string() : directory + "/" + file;
  if (name.empty() || dbi_create(name.c_str(), 0, pick_sort_row_size, 1, 0, 0, pick_sort_row_size, 0, 0) < 0) {
    name.clear();
    return -1;
  }
  const int handle = dbi_open(name.c_str(), 1, 0, 0);
  if (handle < 0) return -1;
  const bool by_zone = pick_sort_by_zone();
  const char zone = picking_statics().zone[0];
  char key[pick_key_length + 1] = {};
  std::snprintf(key, sizeof key, "%.6s", list_no);
  bool read_on = pick_position(oppick_handle, key, 1);
  // The work rows are the run's own: written outside the run's transaction,
  // so the table can be dropped at the end of the print.
  dbi_discrete_beginx();
  oppick_rec row{};
  ophead_rec header{};
  long day = 0;
  char last_order[11] = "";
  int status = 0;
  while (read_on && (status = ARead(oppick_handle, readmode::next, key, 1, lockflag::none, &row, pick_row_size)) >= 0 &&
         std::strncmp(row.list_no, list_no, 6) == 0) {
    if (std::strncmp(row.line_ref, last_order, 10) != 0) {
      std::snprintf(last_order, sizeof last_order, "%.10s", row.line_ref);
      char order_key[13] = {};
      std::snprintf(order_key, sizeof order_key, "%-10.10s", row.line_ref);
      // A header that cannot be read sorts its rows as of no customer and day.
      if (ARead(ophead_handle, readmode::exact, order_key, 1, lockflag::none, &header, sizeof header) < 0)
        header = ophead_rec{};
      day = datchk(header.date_required);
    }
    char sort_row[pick_sort_row_size];
    sort_row_text(sort_row, row, header, day, by_zone, zone);
    // A work row that cannot be written would drop a row from the list: the
    // list prints in key order instead.
    read_on = AWrite(handle, sort_row, pick_sort_row_size, 1) >= 0;
    if (!read_on) {
      dbi_discrete_commitx();
      dbi_close(handle, 0);
      dbi_drop(name.c_str(), 0, 1);
      name.clear();
      return -1;
    }
  }
  dbi_discrete_commitx();
  // A list row that cannot be read would be left out as well: the print in
  // key order meets it and tells.
  if (read_on && status < 0 && status != dbstatus::end_of_file) {
    dbi_close(handle, 0);
    dbi_drop(name.c_str(), 0, 1);
    name.clear();
    return -1;
  }
  return handle;
}

int pick_sort_next(int oppick_handle, int sort_handle, oppick_rec& pick_row, char* sort_row) {
  return step(readmode::next, oppick_handle, sort_handle, pick_row, sort_row);
}

int pick_sort_prev(int oppick_handle, int sort_handle, oppick_rec& pick_row, char* sort_row) {
  return step(readmode::previous, oppick_handle, sort_handle, pick_row, sort_row);
}

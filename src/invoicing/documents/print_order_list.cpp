// The sorted print-order list of a document run.
#include "src/invoicing/documents/print_order_list.h"

#include <cstdio>
#include <set>

#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/release/transport/transport_tables.h"

namespace {

constexpr int transport_instance = 4;  // apart from the note run's own reads

struct order_list {
  std::set<std::string> keys;
  std::set<std::string>::const_iterator cursor;
  bool reading = false;
};

order_list& program_list() {
  static order_list list;
  return list;
}

// The order's header; false without one. A header that cannot be read is
// told (after the caller's transaction when one is open) and logged with
// its order: the order still goes on the list, with blank sort columns, and
// so is printed out of its place, but not without a word.
bool read_header(int handle, const char* order_no, ophead_rec* header) {
  if (handle < 0) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  const int status = ARead(handle, 1, key, 1, 0, header, sizeof *header);
  if (status >= 0) return true;
  if (!dbstatus::no_row(status)) {
    printlog("ophead.m read failed", key, 0);
    tell_system_error_after_transaction(status);
  }
  return false;
}

std::string analysis_column(const ophead_rec& header, int index) {
  switch (index) {
    case 0: return std::string(row_text(header.tran_code1));
    case 1: return std::string(row_text(header.tran_code2));
    case 2: return std::string(row_text(header.tran_code3));
    default: return "";
  }
}

// By transport planning: batch, load and drop of the order's transport row,
// then the row's key (which begins with the order number). Without a row
// the plan columns are blank and the order number still ends the key, so
// that the order is printed and kept apart from other unplanned orders. A
// failed read other than "no row" goes to the run log.
std::string transport_key(const char* order_no) {
  optrnsd_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", order_no, "");
  if (FileRead(optrnsd_file, transport_instance, "D", 1, key, 0, &row, 0) != 1) {
    if (*Geterrcode() != dbstatus::missing) printlog("optrnsd.m read failed", key, 0);
    row = optrnsd_rec{};
    std::snprintf(row.key, sizeof row.key, "%-10.10s", order_no);
  }
  const char* plan = row.batch_load_drop;
  char sorted[48];
  std::snprintf(sorted, sizeof sorted, "%-10.8s%-10.8s%-10.3s%-14.14s", plan, plan + 8, plan + 16, row.key);
  return sorted;
}

std::string sort_key(const char* order_no, int handle, char letter, const int (&indexes)[3]) {
  if (letter == 'l' && UsingDA0746And0820()) return transport_key(order_no);
  std::string columns[3];
  ophead_rec header{};
  const bool by_analysis = letter == 'a';
  const bool by_customer = letter == 'c' && UsingDA0349();
  if ((by_analysis || by_customer) && read_header(handle, order_no, &header)) {
    if (by_analysis)
      for (int i = 0; i < 3; ++i) columns[i] = analysis_column(header, indexes[i]);
    else
      columns[2] = std::string(row_text(header.customer));
  }
  char key[48];
  std::snprintf(key, sizeof key, "%-10.10s%-10.10s%-10.10s%-10.10s", columns[0].c_str(), columns[1].c_str(),
                columns[2].c_str(), order_no);
  return key;
}

}  // namespace

std::string print_order_list(const char* order_no, int header_handle, char sort_letter, int mode, int index1,
                             int index2, int index3) {
  order_list& list = program_list();
  switch (mode) {
    case print_order_mode::add:
      list.keys.insert(sort_key(order_no ? order_no : "", header_handle, sort_letter, {index1, index2, index3}));
      return "";
    case print_order_mode::next:
      if (!list.reading) {
        list.cursor = list.keys.begin();
        list.reading = true;
      }
      if (list.cursor == list.keys.end()) return "";
      return *list.cursor++;
    case print_order_mode::free:
      list.keys.clear();
      list.reading = false;
      return "";
    default:
      return "";
  }
}

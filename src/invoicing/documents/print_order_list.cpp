// The sorted print-order list of a document run.
#include "src/invoicing/documents/print_order_list.h"

#include <cstdio>
#include <set>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"

namespace {

struct order_list {
  std::set<std::string> keys;
  std::set<std::string>::const_iterator cursor;
  bool reading = false;
};

order_list& program_list() {
  static order_list list;
  return list;
}

bool read_header(int handle, const char* order_no, ophead_rec* header) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  return handle >= 0 && ARead(handle, 1, key, 1, 0, header, sizeof *header) >= 0;
}

std::string analysis_column(const ophead_rec& header, int index) {
  switch (index) {
    case 0: return std::string(row_text(header.tran_code1));
    case 1: return std::string(row_text(header.tran_code2));
    case 2: return std::string(row_text(header.tran_code3));
    default: return "";
  }
}

std::string sort_key(const char* order_no, int handle, char letter, const int (&indexes)[3]) {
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

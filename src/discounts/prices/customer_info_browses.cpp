// The look-ups of customer product information by product, by customer and
// by the customer's own product code.
#include "src/discounts/prices/customer_info_browses.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/customer_product_rows.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Shows customer product rows in one window routine that three look-ups share; they differ in the
// key, the order of the columns and whether the rows of one customer alone are let through. Each
// look-up has the window fill a local row and turns it into text for the caller: product in bytes
// 0 to 19, customer in 20 to 27, a separator, then the customer product code from byte 29. The
// menu hands its buffer on to the look-up picked. The customer filter is file-level state, because
// the row test is given nothing but the row, so it must be set or cleared before the window opens.
constexpr int customer_info_browses_browse_instance = 2;
constexpr int by_product = 1;
constexpr int by_customer = 3;
constexpr int info_browses_by_customer_product = 4;
// 20 for the product, 8 for the customer, 1 separator and 20 for the customer product code; with
// the terminator a caller's buffer needs 50 bytes.
constexpr int chosen_length = 49;

enum class column { product, customer, code, short_text, long_text };

// Eight characters, blank-padded, and a terminator; the empty string lets every row through.
char info_browses_browsed_customer[9];

int info_browses_customer_rows(char* row) {
  // Both sides are compared over the full 8 bytes, so a filter "AB" padded with blanks does not
  // let customer "ABC" through.
  return info_browses_browsed_customer[0] == '\0' ||
         std::strncmp(reinterpret_cast<const opcustin_rec*>(row)->customer, info_browses_browsed_customer, 8) == 0;
}

// The window over the rows in the order of the key, its columns in the
// order given; 1 with the row in shown when F9 chose one.
int info_browse(int key_no, const char* start, std::initializer_list<column> columns, opcustin_rec& shown,
                bool one_customer) {
  const int handle = FileHandle(opcustin_file, customer_info_browses_browse_instance);
  if (handle < 0) return 0;
  ScopedApp app("op", "cust_info_browse");
  // Drops the filter an earlier look-up by customer left behind; without this the other two would
  // still show that customer's rows alone.
  if (!one_customer) info_browses_browsed_customer[0] = '\0';
  const std::string headings[] = {fmsg("product_code", 0), fmsg("customer_code", 0), fmsg("cu_prod_code", 0),
                                  fmsg("cu_short_des", 0), fmsg("cu_long_desc", 0)};
  int number = 0;
  for (column c : columns) {
    // Counts positions in the window from 1, whatever the column; after the loop it is the number
    // of columns passed to browse.
    ++number;
    switch (c) {
      case column::product:
        // The columns point into shown, the same record browse receives as its row, so they must
        // be set up on the caller's record and not on a copy.
        BrFormat(number, headings[0].c_str(), 'S', 20, 0, shown.product, 0);
        break;
      case column::customer:
        BrFormat(number, headings[1].c_str(), 'S', 8, 0, shown.customer, 0);
        break;
      case column::code:
        BrFormat(number, headings[2].c_str(), 'S', 20, 0, shown.customer_product, 0);
        break;
      case column::short_text:
        BrFormat(number, headings[3].c_str(), 'S', 20, 0, shown.short_description, 0);
        break;
      case column::long_text:
        BrFormat(number, headings[4].c_str(), 'S', 40, 0, shown.long_description, 0);
        break;
    }
  }
  BrSelrec(info_browses_customer_rows, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%s", start);
  const int key_length = key_no == by_product ? chosen_length : key_no == by_customer ? 29 : 20;
  browse(number, handle, key, key_length, key_no, reinterpret_cast<char*>(&shown), int(sizeof shown));
  // Leaving with another key counts as no choice, even if shown has been filled by then.
  return *Getfnkey() == fkey::accept ? 1 : 0;
}

void first_49(char* buffer, const opcustin_rec& row) {
  // A raw copy from the start of the record, which relies on the row beginning with the 49
  // characters of key 1.
  std::memcpy(buffer, &row, chosen_length);
  buffer[chosen_length] = '\0';
}

}  // namespace

int custinf_browse_by_product(char* buffer) {
  opcustin_rec shown{};
  if (!info_browse(by_product, "",
                   {column::product, column::customer, column::code, column::short_text, column::long_text}, shown,
                   false))
    return 0;
  first_49(buffer, shown);
  return 1;
}

int custinf_browse_by_customer(char* buffer) {
  // The buffer is input as well as output here: its customer is saved as filter and start key
  // before the result overwrites it.
  std::snprintf(info_browses_browsed_customer, sizeof info_browses_browsed_customer, "%-8.8s", buffer);
  opcustin_rec shown{};
  if (!info_browse(by_customer, info_browses_browsed_customer,
                   {column::customer, column::product, column::code, column::short_text, column::long_text}, shown,
                   true))
    return 0;
  // The product and customer fields carry no terminator, so they are cut by their widths first;
  // the format pads them again to give the same layout as first_49.
  std::snprintf(buffer, chosen_length + 1, "%-20.20s%-8.8s %-20.20s", std::string(shown.product, 20).c_str(),
                std::string(shown.customer, 8).c_str(), shown.customer_product);
  return 1;
}

int custinf_browse_by_cu_code(char* buffer) {
  opcustin_rec shown{};
  if (!info_browse(info_browses_by_customer_product, "",
                   {column::code, column::customer, column::product, column::short_text, column::long_text}, shown,
                   false))
    return 0;
  first_49(buffer, shown);
  return 1;
}

int custinf_browse_choice(char* buffer) {
  const std::string by_customer_text = fmsg("customer_code", 0), by_product_text = fmsg("product_code", 0),
                    by_code_text = fmsg("cu_prod_code", 0);
  // The first text given answers 2, so the cases follow the order of the arguments and not the key
  // numbers.
  switch (pcselbrw(by_customer_text.c_str(), by_product_text.c_str(), by_code_text.c_str(), nullptr)) {
    case 2:
      return custinf_browse_by_customer(buffer);
    case 3:
      return custinf_browse_by_product(buffer);
    case 4:
      return custinf_browse_by_cu_code(buffer);
    default:
      return 0;
  }
}

namespace {
// Provided to the order lines: the look-up of customer product information.
[[maybe_unused]] const bool custinf_browse_by_cu_code_provided_to_orderlines =
    orderlines_upper_calls().custinf_browse_by_cu_code.provide(custinf_browse_by_cu_code);
}  // namespace

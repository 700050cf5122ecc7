// Back-to-back links of optopo.m: reading, writing under lock, deleting, the
// counterpart of a line and the latest part of a split order on a purchase line.
#include "src/release/order_links.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/row_status.h"
#include "src/datafile/access/row_wait.h"

namespace {

constexpr int read_instance = 1;
constexpr int b2b_links_update_instance = 2;
constexpr std::size_t kLineKey = 14;
constexpr std::size_t kOrderNumber = 10;

std::string line_text(const char* field) { return field_text(field, kLineKey); }

// The part number after the "/" of the order number of a sales line key; 0 without one.
int part_number(const char* sales_line) {
  const std::string order(sales_line, strnlen(sales_line, kOrderNumber));
  const std::size_t slash = order.find('/');
  return slash == std::string::npos ? 0 : std::atoi(order.c_str() + slash + 1);
}

// Reads by exact key with lock on the update instance, waiting while
// another user holds the row ("b2b_locked" with the texts to an operator, a
// bounded wait otherwise). 1 read, 0 not (the status code says why).
int read_locked(int key_number, const char* wanted, optopo_rec* row, const std::string& shown) {
  const int status = read_while_held({"b2b_locked", shown, std::string("back-to-back link ") + wanted, true}, [&] {
    char key[121];
    std::snprintf(key, sizeof key, "%s", wanted);
    (void)FileRead(optopo_file, b2b_links_update_instance, "D", key_number, key, 1, row, 0);  // the status code tells
    return *Geterrcode();
  });
  return status >= 0 ? 1 : 0;
}

// No (further) link: the read found none, or there is no link table.
bool no_row_left(int instance) { return no_row_of(optopo_file, instance); }

template <std::size_t N>
void put_text(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text);
}

}  // namespace

int read_b2b_link(const char* key_text, int key_number, optopo_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", key_text);
  return FileRead(optopo_file, read_instance, "D", key_number, key, 0, row, 0) ? -1 : 0;
}

int write_b2b_link(const char* key_text, int key_number, const char* sales_line, const char* purchase_line,
                   const char* required_date, const char* ship_date, const char* received) {
  char wanted[kLineKey + 1];
  std::snprintf(wanted, sizeof wanted, "%.14s", key_text);
  optopo_rec row{};
  const bool found = read_locked(key_number, wanted, &row, wanted);
  const int status = *Geterrcode();
  // A link that cannot be had or written fails the open document: the line
  // it leaves unlinked would be raised again.
  if (!found && status != dbstatus::missing && status != dbstatus::end_of_file) {
    dbi_failx((std::string("back-to-back link ") + wanted + " could not be read").c_str());
    return 0;
  }
  if (!found) row = optopo_rec{};  // a new row holds only what is given
  if (sales_line) put_text(row.sales_line, sales_line);
  if (purchase_line) put_text(row.purchase_line, purchase_line);
  if (required_date) put_text(row.required_date, required_date);
  if (ship_date) put_text(row.ship_date, ship_date);
  if (received) put_text(row.pop_received, received);
  const int written =
      found ? FileRewrite(optopo_file, b2b_links_update_instance, &row) : FileWrite(optopo_file, b2b_links_update_instance, &row, 0);
  if (found) FileUnlock(optopo_file, b2b_links_update_instance);
  if (written) return -1;
  dbi_failx((std::string("back-to-back link ") + wanted + " could not be written").c_str());
  return 0;
}

bool delete_b2b_links(const char* key_text, int side) {
  char wanted[kLineKey + 1];
  link_search_key(key_text, wanted);
  const std::size_t length = std::strlen(wanted);
  optopo_rec row{};
  if (length > kOrderNumber) {
    while (read_locked(side, wanted, &row, wanted)) {
      const bool erased = FileDelete(optopo_file, b2b_links_update_instance) != 0;
      FileUnlock(optopo_file, b2b_links_update_instance);
      if (!erased) return false;
      if (side == 1) return true;
    }
    return no_row_left(b2b_links_update_instance);
  }
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", wanted);
    // Placed at the order's first link, or before it when the order has none.
    if (!FileRead(optopo_file, read_instance, "D", side, key, 0, &row, 0) && !no_row_left(read_instance)) return false;
    if (!FileRead(optopo_file, read_instance, "N", side, key, 0, &row, 0)) return no_row_left(read_instance);
    const char* own = side == 1 ? row.sales_line : row.purchase_line;
    if (std::strncmp(own, wanted, length) != 0) return true;
    const std::string own_key = line_text(own);
    if (!read_locked(side, own_key.c_str(), &row, line_text(row.sales_line) + " " + line_text(row.purchase_line)))
      return no_row_left(b2b_links_update_instance);  // gone meanwhile: nothing more to take
    const bool erased = FileDelete(optopo_file, b2b_links_update_instance) != 0;
    FileUnlock(optopo_file, b2b_links_update_instance);
    if (!erased) return false;
  }
}

const char* latest_sales_line_of_po_line(const char* purchase_line) {
  static char answer[kLineKey + 1];
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", purchase_line);
  const std::string wanted = trimmed_right(key);
  optopo_rec row{};
  if (!FileRead(optopo_file, read_instance, "D", 2, key, 0, &row, 0)) return nullptr;
  std::snprintf(answer, sizeof answer, "%s", line_text(row.sales_line).c_str());
  int best = part_number(row.sales_line);
  while (line_text(row.purchase_line) == wanted) {
    const int part = part_number(row.sales_line);
    if (part > best) {
      best = part;
      std::snprintf(answer, sizeof answer, "%s", line_text(row.sales_line).c_str());
    }
    if (!FileRead(optopo_file, read_instance, "N", 2, key, 0, &row, 0)) break;
  }
  return trimmed_right(answer).empty() ? nullptr : answer;
}

const char* b2b_link_counterpart(const char* key_text, int side) {
  if (side == 2) return latest_sales_line_of_po_line(key_text);
  static char answer[kLineKey + 1];
  optopo_rec row{};
  if (!read_b2b_link(key_text, 1, &row)) return nullptr;
  std::snprintf(answer, sizeof answer, "%s", line_text(row.purchase_line).c_str());
  return answer[0] ? answer : nullptr;
}

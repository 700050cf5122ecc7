// Keeping the last prices of order lines per customer and product.
#include "src/discounts/prices/last_prices.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/run.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/customer_product_rows.h"
#include "src/discounts/prices/customer_info.h"
#include "src/discounts/prices/last_price_table.h"
#include "src/salesledger/customer_product_lock.h"
#include "src/orderlines/upper_calls.h"

namespace {

constexpr int price_instance = 2;
constexpr int last_prices_line_instance = 3;

int price_handle() { return FileHandle(oplastpr_file, price_instance); }

std::string pair_of(const char* product, const char* customer) {
  char pair[32];
  std::snprintf(pair, sizeof pair, "%-20.20s%-8.8s", product, customer);
  return pair;
}

[[noreturn]] void last_prices_read_failed(int status, const char* table = "oplastpr.m") {
  fpopmsg("file_error", table, std::to_string(status).c_str(), 0);
  dbi_abortx();
  finish(0);
}

// Outside a transaction the operator is told at once; inside one the
// caller's transaction is failed with the message, which the caller tells
// once its document is rolled back (a pop-up there would keep the rows the
// transaction holds held while it waited).
void write_failed(const char* what, int status) {
  const std::string shown = std::to_string(status);
  if (dbi_in_transaction())
    dbi_failx(fmsg("last_price_write_error", what, shown.c_str(), 0));
  else
    fpopmsg("last_price_write_error", what, shown.c_str(), 0);
}

// Reads the row of the key with lock, waiting while another user holds it:
// 1 read, 0 none, -1 given up. The operator is asked only while no
// transaction is open (inside one the rows it holds would stay held as long
// as the message waited); inside one the wait is bounded, and once the bound
// passes the transaction is failed with the row's name.
int read_locked(int key_no, char* key, oplastpr_rec* row, const std::string& shown_a, const std::string& shown_b) {
  LockWait bounded("last price row " + trimmed_right(key));
  for (;;) {
    const int status = ARead(price_handle(), readmode::exact, key, key_no, lockflag::lock, row, sizeof *row);
    if (status >= 0) return 1;
    if (status == dbstatus::missing || status == dbstatus::end_of_file) return 0;
    if (status != dbstatus::locked) last_prices_read_failed(status);
    if (!dbi_in_transaction())
      fpopmsg("record_locked", shown_a.c_str(), shown_b.c_str(), 0);
    else if (!bounded.again())
      return -1;
  }
}

// "%6.6d%6.6d" of today's day number and the minutes after midnight now.
void stamp_now(char* stamp) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const long day = datchk(Getsysdate());
  const int minutes = systimn(eff_time(nullptr)) / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%6.6ld%6.6d", day, minutes);
  std::memcpy(stamp, text, 12);
  stamp[12] = '\0';
}

void copy_field_bytes(char* to, std::size_t width, const char* from) {
  std::memcpy(to, from, width);
  to[width] = '\0';
}

// The discount of the line: "V" its value, "S" a special price, "P" its
// percentage.
void discount_of(const opdet_rec& line, oplastpr_rec& row) {
  const char mark = line.abs_discount[0];
  if (mark == 'Y' || mark == 'y' || line.list_price == line.net_price) {
    row.discount_kind[0] = 'V';
    row.discount = line.list_price - line.net_price;
  } else if ((mark == ' ' || mark == '\0') && line.discount == 0) {
    row.discount_kind[0] = 'S';
    row.discount = 0;
  } else {
    row.discount_kind[0] = 'P';
    row.discount = line.discount;
  }
  row.discount_kind[1] = '\0';
}

// One price fewer held by the pair a row left.
void count_release(const std::string& old_pair) {
  opcustin_rec old{};
  if (custinf_read_locked(&old, old_pair.c_str()) != 1) return;
  old.prices_held -= 1;
  const int handle = FileHandle(opcustin_file, 2);
  const int status = ARewrite(handle, &old, sizeof old, 0);
  dbi_unlock(handle, 0);
  if (status < 0) custinf_write_failed(old, status);
}

}  // namespace

bool last_price_on() { return SysKeyYes("OPLASTPR", "10") != 0; }

bool last_price_lookup(opcustin_rec* info, const char* customer, const char* product) {
  const std::string pair = pair_of(product, customer);
  const int read = custinf_read_locked(info, pair.c_str());
  if (read < 0) return false;  // still held: the transaction has failed
  if (read == 0) {
    customer_info("A", customer, product);
    if (custinf_read_locked(info, pair.c_str()) != 1) return false;
  }
  return info->prices_to_hold != 0;
}

int last_price_read_locked(const char* customer, const opdet_rec& line, oplastpr_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  return read_locked(1, key, row, std::string(customer, strnlen(customer, 8)),
                     std::string(line.product, strnlen(line.product, 20)));
}

void last_price_row_fill(const ophead_rec& header, const opdet_rec& line, oplastpr_rec& row, opcustin_rec& info,
                         bool new_row) {
  if (new_row) copy_field_bytes(row.line_key, 14, line.order_no);
  const std::string old_pair(row.product, last_price_pair_length);
  const std::string pair = pair_of(line.product, header.customer);
  std::memcpy(row.product, pair.data(), last_price_pair_length);
  const bool pair_changed = !new_row && old_pair != std::string(row.product, last_price_pair_length);
  copy_field_bytes(row.warehouse, 2, line.warehouse);
  copy_field_bytes(row.unit, 10, line.unit);
  copy_field_bytes(row.header_text, 20, header.customer_order);
  copy_field_bytes(row.customer_alpha, 8, header.cust_alpha);
  copy_field_bytes(row.order_date, 8, header.date_received);
  stamp_now(row.stamp);
  row.despatched = line.qty_despatched;
  row.list_price = line.list_price;
  row.net_price = line.net_price;
  discount_of(line, row);
  const std::string key(row.line_key, 14);
  if (new_row) {
    const int counted = custinf_count_use(&info);
    if (counted < 0) return;
    if (counted == 1) last_price_drop_oldest(pair.c_str());
    const int status = AWrite(price_handle(), &row, sizeof row, 0);
    if (status < 0) write_failed(key.c_str(), status);
    return;
  }
  if (pair_changed) {
    custinf_count_use(&info);
    count_release(old_pair);
  }
  const int status = ARewrite(price_handle(), &row, sizeof row, 0);
  if (status < 0) write_failed(key.c_str(), status);
}

bool last_price_drop_oldest(const char* pair) {
  char key[121];
  std::snprintf(key, sizeof key, "%-28.28s", pair);
  oplastpr_rec oldest{};
  if (!FileReadFrom(oplastpr_file, price_instance, 2, key, &oldest)) {
    const int status = *Geterrcode();
    if (status == dbstatus::missing || status == dbstatus::end_of_file) return false;
    last_prices_read_failed(status);
  }
  if (std::strncmp(key, pair, last_price_pair_length) != 0) return false;
  if (read_locked(2, key, &oldest, std::string(key, strnlen(key, 40)), "") <= 0) return false;
  const int erased = AErase(price_handle());
  if (erased < 0) {
    write_failed(std::string(oldest.line_key, 14).c_str(), erased);
    return false;
  }
  return true;
}

int last_price_update(const ophead_rec& header, const opdet_rec& line) {
  if (!last_price_on() || (line.line_type[0] != 'P' && line.line_type[0] != 'B')) return 1;
  ScopedApp app("op", "last_price_update");
  opcustin_rec info{};
  if (last_price_lookup(&info, header.customer, line.product)) {
    oplastpr_rec row{};
    const int found = last_price_read_locked(header.customer, line, &row);
    if (found > 0) {
      last_price_row_fill(header, line, row, info, false);
      dbi_unlock(price_handle(), 0);
    } else if (found == 0) {
      row = oplastpr_rec{};
      last_price_row_fill(header, line, row, info, true);
    }
  }
  dbi_unlock(FileHandle(opcustin_file, 2), 0);
  return 1;
}

int last_prices_update_order(const char* order_no) {
  if (!last_price_on()) return 1;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  ophead_rec header{};
  // A header or lines that cannot be read are not taken for an order without
  // them: its prices would be left unkept unseen.
  if (!FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0)) {
    if (!dbstatus::no_row(*Geterrcode())) last_prices_read_failed(*Geterrcode(), "ophead.m");
    return 1;
  }
  opdet_rec line{};
  for (bool found = FileReadFrom(opdet_file, last_prices_line_instance, 1, key, &line); found;
       found = FileRead(opdet_file, last_prices_line_instance, "N", 1, key, 0, &line, 0)) {
    if (std::strncmp(key, header.order_no, 10) != 0) return 1;
    last_price_update(header, line);
  }
  const int status = *Geterrcode();
  if (status != dbstatus::missing && status != dbstatus::end_of_file) last_prices_read_failed(status, "opdet.m");
  return 1;
}

namespace {
// Provided to the order lines: whether last prices are kept.
[[maybe_unused]] const bool last_price_on_provided_to_orderlines =
    orderlines_upper_calls().last_price_on.provide(last_price_on);
}  // namespace

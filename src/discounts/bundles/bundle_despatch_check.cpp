// The despatch check of a bundle line over a check table of the products
// its components despatch.
#include "src/discounts/bundles/bundle_despatch_check.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/stock_deferral.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/discounts/bundles/bundle_lines.h"
#include "src/pricing/work_tables.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/updates/free_stock.h"

namespace {

#pragma pack(push, 1)
// A product's despatched total in stock units; key the first 22 characters.
struct check_row {
  // Holds the 22 key characters and the terminator that snprintf writes in add.
  char component[23];
  // Rounds the packed 23 bytes up to 24, which puts the double at the offset asserted below.
  char unused[1];
  double despatched;
};
#pragma pack(pop)
// Rows go to and from the check table as raw bytes, so this size is also the record length given
// to dbi_create and to each read and write.
static_assert(sizeof(check_row) == 32);
static_assert(offsetof(check_row, despatched) == 24);

constexpr int check_key_length = 22;

std::string table_path(const char* directory_key, const char* file) {
  return (std::filesystem::path(system_directory(directory_key)) / file).string();
}

// The open handles and the check table of one check.
class despatch_check {
 public:
  explicit despatch_check(const std::string& bundle_name) : bundle_name_(bundle_name) {}
  ~despatch_check() { close(); }
  // A copy would hold the same handles and table name, and its destructor would close and drop
  // them a second time.
  despatch_check(const despatch_check&) = delete;
  despatch_check& operator=(const despatch_check&) = delete;

  // False may leave some of the handles open; refuse or the destructor closes those that did open.
  bool open() {
    lines_ = dbi_open(table_path("OPFILESDD", "opdet.m").c_str(), 0, 0, 0);
    stock_ = dbi_open(table_path("STFILESDD", "stock.m").c_str(), 0, 0, 0);
    char name[32];
    std::snprintf(name, sizeof name, "op%.5da.t", uniqueno());
    check_name_ = work_directory_path(name);
    if (dbi_create(check_name_.c_str(), 1, int(sizeof(check_row)), 0, 0, 0, check_key_length) < 0) {
      // With the name empty, close() does not try to drop a table that was never created.
      check_name_.clear();
      return false;
    }
    check_ = dbi_open(check_name_.c_str(), 2, 0, 0);
    return lines_ >= 0 && stock_ >= 0 && check_ >= 0;
  }

  // Fails with the reason: everything is closed first, then shown.
  int refuse(const char* reason, const std::string& component) {
    // Nothing stays open while the operator reads the message. The bundle name survives close(),
    // which the text below relies on.
    close();
    allowkey(fkey::abandon, fkey::accept, 0);
    poplist(fmsg("bcannot_despatch", bundle_name_.c_str(), 0), fmsg(reason, component.c_str(), 0),
            fmsg("press_key", 0), nullptr);
    return 1;
  }

  int lines() const { return lines_; }

  // The component's stock row, waiting while another user holds it; false
  // when the operator gave up or the row is missing (reason set).
  bool stock_row(const std::string& key, stock_rec& row, stock_xstruct& ext, const char*& reason) {
    // With stock updates deferred the row is only read, so no lock is asked for.
    const int lock = DeferStockUpdates() ? lockflag::none : lockflag::lock;
    for (;;) {
      char buffer[121];
      std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
      FXSelect(stock_file, -1);
      if (readx(stock_file, stock_, "D", 1, buffer, lock, &row, &ext, 0, sizeof row, sizeof ext)) return true;
      const int status = *Geterrcode();
      // Only a locked row is worth another try; a missing row and any other failure end the wait,
      // each with its own message.
      if (status != dbstatus::locked) {
        reason = dbstatus::no_row(status) ? "bstock_missing" : "btemp_file_error";
        return false;
      }
      allowkey(fkey::abandon, fkey::accept, 0);
      poplist(fmsg("bcannot_despatch", bundle_name_.c_str(), 0), fmsg("bstock_locked", trimmed_right(key).c_str(), 0),
              fmsg("press_key", 0), nullptr);
      // Accept goes round the loop and reads again, with no limit on the tries.
      if (*Getgotkey() == fkey::abandon) {
        reason = "bstock_locked";
        return false;
      }
    }
  }

  // Adds the despatched quantity to the product's total; -1 total kept,
  // 0 a check-table failure.
  int add(const std::string& key, double quantity, double& total) {
    check_row row{};
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
    // Two lines of one product with 4 and 3: the first finds no row and writes 4, the second finds
    // it and rewrites it as 7, which is the total handed back.
    const int status = dbi_read(check_, readmode::exact, buffer, 1, lockflag::lock, &row, sizeof row);
    if (status >= 0) {
      row.despatched += quantity;
      total = row.despatched;
      return dbi_rewrt(check_, &row, sizeof row, 0) >= 0 ? -1 : 0;
    }
    // Any other read failure must not start a new total, which would lose the quantity already
    // counted.
    if (!dbstatus::no_row(status)) return 0;
    std::snprintf(row.component, sizeof row.component, "%s", key.c_str());
    row.despatched = total = quantity;
    return dbi_write(check_, &row, sizeof row, 0) >= 0 ? -1 : 0;
  }

  void close() {
    bundle_check_close(lines_, check_, stock_, check_name_.empty() ? nullptr : check_name_.c_str());
    // Makes a second close() harmless: the destructor runs it again after refuse or a finished
    // check.
    lines_ = check_ = stock_ = -1;
    check_name_.clear();
  }

 private:
  std::string bundle_name_;
  std::string check_name_;
  int lines_ = -1, check_ = -1, stock_ = -1;
};

}  // namespace

void bundle_check_close(int line_handle, int check_handle, int stock_handle, const char* check_name) {
  // The handles go first, so the check table is no longer open here when it is dropped.
  for (int handle : {line_handle, check_handle, stock_handle})
    if (handle >= 0) dbi_close(handle, 0);
  if (check_name && check_name[0]) dbi_drop(check_name, 0, 0);
}

int bundle_despatch_check(const opdet_rec& bundle_line, const char* warehouse, const char* product, int free_stock) {
  const std::string bundle_name = trimmed_right(stock_key(warehouse, product));
  despatch_check check(bundle_name);
  if (!check.open()) return check.refuse("btemp_file_error", bundle_name);
  char marker[6];
  bundle_marker(marker, bundle_line.line_type[0], opdet_lineno(bundle_line));
  char key[121];
  // Fourteen characters run past the ten of the order number into the line number, so the key
  // names this one line.
  std::snprintf(key, sizeof key, "%.14s", bundle_line.order_no);
  opdet_rec line{};
  // Places the read on the bundle line itself without fetching it; the first "next" then gives the
  // line after it.
  if (dbi_read(check.lines(), readmode::exact, key, 1, lockflag::none, nullptr, 0) < 0)
    return check.refuse("btemp_file_error", bundle_name);
  for (;;) {
    const int status = dbi_read(check.lines(), readmode::next, key, 1, lockflag::none, &line, sizeof line);
    // Running out of lines ends the bundle normally, while any other failure refuses, so that
    // components left unread are not passed over.
    if (dbstatus::no_row(status)) break;
    if (status < 0) return check.refuse("btemp_file_error", bundle_name);
    // The components are taken to follow the bundle line without a gap: the first line of another
    // order or with another link ends the check.
    if (std::strncmp(line.order_no, bundle_line.order_no, 10) != 0 || std::memcmp(line.bundle_link, marker, 5) != 0)
      break;
    if (line.line_type[0] != opdet_line_type::stock) continue;
    const std::string component_key = stock_key(line.warehouse, line.product);
    const std::string component = trimmed_right(component_key);
    stock_rec stock{};
    stock_xstruct ext{};
    const char* reason = nullptr;
    // Read even when free_stock is 0, so a missing stock row refuses the bundle either way.
    if (!check.stock_row(component_key, stock, ext, reason)) return check.refuse(reason, component);
    double total = 0;
    if (!check.add(component_key, line.qty_despatched, total)) return check.refuse("btemp_file_error", bundle_name);
    // The running total is compared, not the single line. With 10 in stock, 3 allocated and a
    // deduction of 2, 5 are free: two lines of 3 would each pass alone, but the second brings the
    // total to 6 and refuses. A total equal to the free stock passes.
    if (free_stock &&
        total > stock.qty_in_stock - stock.allocated_qty - free_stock_deduction(ext.proj_res_qty, ext.reserved_qty))
      return check.refuse("bnot_enough_stock", component);
  }
  check.close();
  return 0;
}

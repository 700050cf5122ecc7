// The stored discounts of a whole order: one row's amount, a copy to another
// order number, and the apportionment of order discounts over the lines.
#include "src/discounts/charges/order_discounts.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/repository/charge_repository.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/charges/line_discounts.h"
#include "src/tax/locked_reads.h"

namespace {

constexpr int kWriteInstance = 2;
constexpr int kScanInstance = 3;

// Changes of several rows that stand or fall together: a transaction of
// their own, or the caller's, which a failure marks so that it cannot commit.
class Changes {
 public:
  Changes() : own_(dbi_beginx() >= 0) {}
  int finish(bool ok) {
    if (!ok) {
      if (own_)
        dbi_abortx();
      else
        dbi_failx("the order's discounts could not be changed");
      return 0;
    }
    return !own_ || dbi_commitx() >= 0 ? -1 : 0;
  }

 private:
  bool own_;
};

bool delete_stored(const char* key_text) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", key_text);
  cgrepos_rec stored{};
  return FileRead(cgrepos_file, kWriteInstance, "D", 1, key, 1, &stored, 0) &&
         FileDelete(cgrepos_file, kWriteInstance);
}

// The order's charge code row marks the charge apportioned over the lines.
bool apportioned(const cgrepos_rec& row) {
  char key[16];
  std::snprintf(key, sizeof key, "%-8.8s", CGExtractChargeCode(row.repos_key2, cgrepos_file));
  cgchcode_rec code{};
  return cg_table_read(cgchcode_file, "D", key, &code) == 1 && code.split_discount[0] == 'y';
}

// The keys of the order's lines that take part in discounts, in line order;
// false when the table failed on the way.
bool discounted_lines(const char* order_no, std::vector<std::string>& keys) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  opdet_rec line{};
  // Positioned before the order's first line.
  if (!FileRead(opdet_file, kScanInstance, "D", 1, key, 0, &line, 0) && read_failed(*Geterrcode())) return false;
  while (FileRead(opdet_file, kScanInstance, "N", 1, key, 0, &line, 0)) {
    if (std::strncmp(line.order_no, order_no, 10) != 0) return true;
    if (line_takes_discount(&line)) keys.emplace_back(line.order_no, 14);
  }
  return !read_failed(*Geterrcode());
}

}  // namespace

int apportioned_discounts_load(LinkedList* list, const char* entity_key) {
  int loaded = 0;
  cgrepos_rec row{};
  for (int first = 1; CGRepReadNext(kScanInstance, 'Y', "DISC", "OPORD", entity_key, &row, &first);)
    if (apportioned(row) && list_try_write(list, &row)) ++loaded;
  return loaded;
}

int cgrepos_add_amount(const char* repository_key, double amount) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", repository_key);
  cgrepos_rec row{};
  // Another user's hold is waited out up to the run's bound.
  if (FileReadLockedRetrying(cgrepos_file, kWriteInstance, 1, key, &row)) {
    row.trancurrval += amount;
    if (FileRewrite(cgrepos_file, kWriteInstance, &row)) return 0;
  } else if (*Geterrcode() == dbstatus::missing) {
    return 0;
  }
  // Held by another user, or the table failed: the caller's document must
  // not stand without the amount.
  const int status = *Geterrcode();
  const std::string why = std::string("the discount row ") + repository_key + " could not be changed: " +
                          dbi_error_text();
  dbi_failx(why.c_str());
  *Geterrcode() = status;
  return -1;
}

int order_discounts_copy(const char* old_order_no, const char* new_order_no, int delete_old) {
  char old_entity[41], new_entity[41];
  std::snprintf(old_entity, sizeof old_entity, "%-10.10s", old_order_no);
  std::snprintf(new_entity, sizeof new_entity, "%-10.10s", new_order_no);
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%.10s%.10s", CGRepKey('Y', "DISC", "OPORD", "", ""), old_entity);
  std::vector<cgrepos_rec> rows;
  cgrepos_rec row{};
  const int failed_before = cg_failed_read_count();
  for (int first = 1; CGRepReadNextByPrefix(kScanInstance, prefix, &row, &first);) rows.push_back(row);
  // The walk ends at a row that cannot be read as at the last: a copy of
  // part of the discounts would pass for all of them.
  const bool read_whole = cg_failed_read_count() == failed_before;

  LinkedList* copies = CGCreateRepList();
  for (cgrepos_rec copy : rows) {
    char key1[56], key3[51];
    std::snprintf(key1, sizeof key1, "%-10.10s%-10.10s%-30.30s", copy.repos_key1, new_entity, copy.repos_key1 + 20);
    std::memcpy(copy.repos_key1, key1, 50);
    std::snprintf(key3, sizeof key3, "%-5.5s%-10.10s%-30.30s%-4.4s", copy.repos_key3, new_entity,
                  copy.repos_key3 + 15, copy.repos_key3 + 45);
    std::memcpy(copy.repos_key3, key3, sizeof key3);
    CGRepAddToList(copies, &copy);
  }
  Changes changes;
  bool ok = read_whole;
  if (delete_old)
    for (const cgrepos_rec& old : rows) ok = ok && delete_stored(old.repos_key1);
  const int written = ok ? CGRepAddToMaster(copies, 1) : -1;
  CGFreeRepList(copies);
  return changes.finish(ok && written >= 0) ? written : -1;
}

int order_discounts_apportion(ophead_rec* header) {
  const int value_decimals = SysKeyInt("STVALDEC", "10");
  const int local_decimals = SysKeyInt("LOCALDEC", "10");
  char order_no[11];
  std::snprintf(order_no, sizeof order_no, "%-10.10s", header->order_no);
  const double order_total = vemoround(order_lines_total(order_no, FileHandle(opdet_file, kScanInstance)),
                                       value_decimals, 0);
  std::vector<cgrepos_rec> work;
  LinkedList* marked = CGCreateRepList();
  // A discount row or charge code that cannot be read must not pass for one
  // that is not shared out: the reported failures are counted.
  const int failed_before = cg_failed_read_count();
  apportioned_discounts_load(marked, order_no);
  CGRepListEach(marked, 0, "", [&](const cgrepos_rec& row) { return work.push_back(row), true; });
  CGFreeRepList(marked);
  if (cg_failed_read_count() != failed_before) return 0;
  if (work.empty()) return -1;
  std::vector<std::string> lines;
  if (!discounted_lines(order_no, lines)) return 0;

  Changes changes;
  bool ok = true;
  LinkedList* line_rows = CGCreateRepList();
  // One share of one row for one line: prices, header and a line-level row.
  auto give_share = [&](const cgrepos_rec& row, const std::string& line_key, double share, double fraction) {
    opdet_rec line{};
    if (!FileLockRow(opdet_file, kWriteInstance, line_key.c_str(), &line, nullptr, lockwait::unattended, 0)) {
      ok = false;
      return;
    }
    if (line.qty_despatched != 0) line.net_price -= share / line.qty_despatched;
    if (line.unit_qty_despatched != 0) line.unit_net_price -= share / line.unit_qty_despatched;
    header->order_discount += share;
    cgrepos_rec copy = row;
    std::snprintf(copy.repos_key1, sizeof copy.repos_key1, "%s", CGRepKey('Y', "DISC", "OPORD", line_key.c_str(), ""));
    std::snprintf(copy.repos_key3, sizeof copy.repos_key3, "%s",
                  CGEntitySchemeKey("OPORD", line_key.c_str(), CGExtractChargeScheme(row.repos_key2, cgrepos_file)));
    set_row_text(copy.lineord, "L");
    copy.chg_value = vemoround(row.chg_value * fraction, local_decimals, 0);
    copy.basecurrval = vemoround(row.basecurrval * fraction, local_decimals, 0);
    copy.trancurrval = vemoround(row.trancurrval * fraction, local_decimals, 0);
    CGRepAddToList(line_rows, &copy);
    ok = FileRewrite(opdet_file, kWriteInstance, &line) && ok;
  };
  for (const cgrepos_rec& row : work) {
    const double charge = row.trancurrval;
    double remaining = charge;
    std::string last_key;
    for (const std::string& key : lines) {
      opdet_rec line{};
      char read_key[121] = {};
      std::snprintf(read_key, sizeof read_key, "%s", key.c_str());
      // A line that cannot be read fails the whole share-out: its share must
      // not land on the last line.
      if (!FileRead(opdet_file, kScanInstance, "D", 1, read_key, 0, &line, 0)) {
        ok = false;
        break;
      }
      const double fraction =
          vemoround(order_total, 9, 0) > 0 ? vemoround(line.value / order_total, 9, 0) : 0;
      const double share = vemoround(charge * fraction, local_decimals, 0);
      remaining -= share;
      give_share(row, key, share, fraction);
      last_key = key;
    }
    if (!last_key.empty() && vemoround(remaining, 6, 0) != 0)
      give_share(row, last_key, remaining, charge != 0 ? vemoround(remaining / charge, 4, 0) : 0);
    ok = ok && delete_stored(row.repos_key1);
  }
  ok = ok && CGRepAddToMaster(line_rows, 1) >= 0;
  CGFreeRepList(line_rows);
  return changes.finish(ok);
}

// Taking an order's split discounts out of the charge repository for the
// print of its ship note and storing them again afterwards.
#include "src/charges/repository/order_split_rows.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "src/charges/engine_support.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/repository/order_charges.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"

namespace {

constexpr int order_split_rows_read_instance = 1;
// Deletes and writes go through an instance of their own, so they leave the position of a walk on
// the read instance alone.
constexpr int order_split_rows_write_instance = 2;
constexpr int order_split_rows_entity_scheme_key = 3;
// List keys count from 0 while table keys count from 1, so this is repos_key2 although the table
// would call it key 2.
constexpr int period_list_key = 1;   // the list's second key: year, period, scheme, rule, charge code
constexpr int order_prefix_length = 15;  // "OPORD" and the order number in 10

void order_split_rows_report(const char* text, const char* key) {
  printlog(text, key, 0);
  cg_tell_operator(text, key);
}

// The rows of the order and of its lines, read whole before any is
// deleted; false when the table failed (reported).
bool order_and_line_rows(const char* order_no, std::vector<cgrepos_rec>* rows) {
  char prefix[order_prefix_length + 1];
  // The padding keeps longer order numbers out: 12345 gives "OPORD12345" and five blanks, and
  // order 123456 has a "6" where the first blank stands. Line rows match because only these 15
  // characters are compared.
  std::snprintf(prefix, sizeof prefix, "OPORD%-10.10s", order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix);
  cgrepos_rec row{};
  bool read = FileReadFrom(cgrepos_file, order_split_rows_read_instance, order_split_rows_entity_scheme_key, key, &row);
  while (read && std::strncmp(row.repos_key3, prefix, order_prefix_length) == 0) {
    rows->push_back(row);
    read = FileRead(cgrepos_file, order_split_rows_read_instance, "N", order_split_rows_entity_scheme_key, key, 0, &row, 0);
  }
  // A read that still holds a row means the walk stopped at the first row past the prefix, which
  // is the normal end.
  if (read || !cg_read_failed()) return true;
  cg_report_failed_read(cgrepos_file);
  return false;
}

// Only key 2 is compared, not the entity, so a discount listed for the order also finds the line
// rows with the same period, scheme, rule and charge code.
bool in_list(LinkedList* list, const cgrepos_rec& row) {
  char key[sizeof row.repos_key2 + 1];
  std::snprintf(key, sizeof key, "%.*s", static_cast<int>(sizeof row.repos_key2), row.repos_key2);
  cgrepos_rec listed;
  return list_read(list, "D", period_list_key, key, &listed) != 0;
}

}  // namespace

int load_order_disc_charges(LinkedList* list, const char* order_no) {
  int added = 0;
  cgrepos_rec row{};
  for (int first = 1; CGRepReadNext(order_split_rows_read_instance, 'Y', "DISC", "OPORD", order_no, &row, &first);) {
    const int flagged = charge_code_flagged(row);
    // Rows added before the failure stay in the list; the caller has to discard them.
    if (flagged < 0) return -1;
    if (flagged > 0 && list_try_write(list, &row)) ++added;
  }
  // The loop ends the same way at the last row and on a failed read, so the two are told apart
  // here.
  return cg_read_failed() ? -1 : added;
}

int delete_order_repository_rows(const char* order_no, LinkedList* list) {
  std::vector<cgrepos_rec> rows;
  // After a failed read the rows gathered so far are still worked through, but the result is then
  // -1 whatever is deleted.
  bool failed = !order_and_line_rows(order_no, &rows);
  int deleted = 0;
  for (const cgrepos_rec& row : rows) {
    if (!in_list(list, row)) continue;
    char key[121];
    std::snprintf(key, sizeof key, "%.*s", static_cast<int>(sizeof row.repos_key1), row.repos_key1);
    cgrepos_rec stored;
    // The delete names no key and acts on the row this instance has just read, so the row is
    // fetched again by its unique key 1 first, and a failed fetch skips the delete.
    if (FileRead(cgrepos_file, order_split_rows_write_instance, "D", 1, key, 1, &stored, 0) && FileDelete(cgrepos_file, order_split_rows_write_instance)) {
      ++deleted;
    } else {
      failed = true;
      order_split_rows_report("delete_order_repository_rows - Delete failed", key);
    }
  }
  return failed ? -1 : deleted;
}

int RepListToMaster(LinkedList* list) {
  int written = 0;
  cgrepos_rec row{};
  for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &row); mode = "N") {
    // Rows go back with the key 1 they carry, sequence included; nothing is renumbered.
    if (FileWrite(cgrepos_file, order_split_rows_write_instance, &row, 0)) {
      ++written;
      continue;
    }
    char key[121];
    std::snprintf(key, sizeof key, "%.*s", static_cast<int>(sizeof row.repos_key1), row.repos_key1);
    order_split_rows_report("CGRepCopyToMaster - Write failed", key);
    dbi_failx("a charge repository row could not be stored again");
    written = -1;
    break;
  }
  // The list is emptied after a refused write too, so a second call cannot store the same rows
  // again.
  list_clear(list);
  return written;
}

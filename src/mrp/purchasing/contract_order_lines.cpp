// What a purchase order takes from a purchase contract.
#include "src/mrp/purchasing/contract_order_lines.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/purchasing/contract_tables.h"
#include "src/purchasing/po_line_table.h"

namespace {

// Carries a purchase contract's terms over to purchase orders. One routine walks the product index
// for the contract's comment lines, reads the contract line behind each entry and writes an order
// line from it, inside one transaction. The others answer questions by keyed reads: whether a
// product is on the contract, and whether a suspension stops a receipt. Keys are built as
// fixed-width text, so the paddings must match the record layouts.
constexpr int order_lines_instance = 2;
// 2 + 20 + 10 + 1 bytes: the front of a poschddm row up to its line number, so a match holds
// whichever contract line carries the product.
constexpr std::size_t order_lines_product_key_width = 33;   // warehouse, product, contract, type

// The first line number from 1 that the order does not hold.
int order_lines_first_free(const char* order) {
  // Looks up exact keys with the number right-aligned in four places; the first one missing is the
  // answer, so an order without lines gives 1.
  for (int number = 1;; ++number) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10s%4d", order, number);
    if (!file_row_or_stop(FileFindKey(podet_file, order_lines_instance, "D", 1, key), "podet.m")) return number;
  }
}

}  // namespace

bool contract_comments_to_po(const char* order, const char* contract) {
  TransactionScope scope;
  int number = order_lines_first_free(order);
  char wanted[11];
  std::snprintf(wanted, sizeof wanted, "%-10.10s", contract);
  char key[121];
  // Key 2 runs contract, line type, line number, so this prefix starts the read at the contract's
  // first comment line, and the loop can stop as soon as contract or type changes.
  std::snprintf(key, sizeof key, "%sC", wanted);
  poschddm_rec index{};
  // A company without the contracts' index (no poschddm.m) has no comments to carry.
  const auto read = [](int result) {
    return optional_file_row_or_stop(result, poschddm_file, order_lines_instance, "poschddm.m");
  };
  for (bool found = read(FileReadFrom(poschddm_file, order_lines_instance, 2, key, &index));
       found && std::memcmp(index.contract, wanted, sizeof index.contract) == 0 && index.line_type == 'C';
       found = read(FileRead(poschddm_file, order_lines_instance, "N", 2, key, 0, &index, 0))) {
    char line_key[121];
    contract_line_key(line_key, wanted, index.line_no);
    poschedd_rec line{};
    poschedd_xstruct extension{};
    FXSelect(poschedd_file, poschddc_file);
    // An index entry without its contract line is passed over before number++ runs, so it leaves
    // no gap in the order's numbering.
    if (!file_row_or_stop(FileReadx(poschedd_file, 1, -1, "D", 1, line_key, 0, &line, &extension, 0, 0, 0),
                          "poschedd.m"))
      continue;
    podet_rec comment{};
    char order_key[40];
    // The 14 characters fill order_no and line_no in one copy, without the terminator; this relies
    // on the two fields being adjacent.
    std::snprintf(order_key, sizeof order_key, "%-10.10s%4d", order, number++);
    std::memcpy(comment.order_no, order_key, sizeof comment.order_no + sizeof comment.line_no);
    comment.line_type = 'C';
    std::memcpy(comment.warehouse, line.module, sizeof line.module);   // a comment line's module code
    std::snprintf(comment.second_description, sizeof comment.second_description, "%.*s",
                  int(sizeof extension.description), extension.description);
    if (!row_changed(file_status(FileWrite(podet_file, order_lines_instance, &comment, 0)), "podet.m")) {
      scope.fail("the contract's comment lines could not be added to the order");
      return false;
    }
  }
  return scope.commit();
}

int schedule_has_product(char line_type, const char* contract, const podet_rec& order_line) {
  if (line_type == 'C') return 0;
  char key[121];
  // The four blanks stand for the line number and sort before digits, so the read lands on the
  // lowest matching line if there is one, and otherwise on another key, which the 33-byte
  // comparison turns down.
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s%-10.10s%c    ", order_line.warehouse, order_line.product, contract,
                line_type);
  char wanted[order_lines_product_key_width];
  std::memcpy(wanted, key, sizeof wanted);
  poschddm_rec index{};
  if (!file_row_or_stop(FileReadFrom(poschddm_file, 1, 1, key, &index), "poschddm.m")) return 0;
  return std::memcmp(&index, wanted, sizeof wanted) == 0 ? -1 : 0;
}

int contract_receipt_check(const char* contract, const char* line_no) {
  char key[121];
  bool suspended = false;
  // A line is judged by its own flag and does not look at the header's. A row that is not found
  // counts as not suspended.
  if (line_no) {
    contract_line_key(key, contract, line_no);
    poschedd_rec line{};
    poschedd_xstruct extension{};
    FXSelect(poschedd_file, poschddc_file);
    suspended = file_row_or_stop(FileReadx(poschedd_file, 1, -1, "D", 1, key, 0, &line, &extension, 0, 0, 0),
                                 "poschedd.m") &&
                extension.suspended == 'Y';
  } else {
    std::snprintf(key, sizeof key, "%-10.10s", contract);
    posched_rec header{};
    suspended = file_row_or_stop(FileRead(posched_file, 1, "D", 1, key, 0, &header, 0), "posched.m") &&
                header.suspended == 'Y';
  }
  if (!suspended) return 0;
  const char* rejected = line_no ? "contractd_rec_rej" : "contract_rec_rej";
  const char* warned = line_no ? "contractd_rec_warn" : "contract_rec_warn";
  if (SysKeyYes("POCONRECV", "01")) {
    fpopmsg(rejected, contract, line_no ? line_no : "", 0);
    return line_no ? 1 : 2;
  }
  if (trimmed_right(SysKeyValue("POCONRECV", "01")) == "WARN") fpopmsg(warned, contract, line_no ? line_no : "", 0);
  return 0;
}

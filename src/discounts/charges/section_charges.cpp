// Order-scheme rows of order lines: the table's definition, the deletion of
// a line's or an order's rows and their copy to another order.
#include "src/discounts/charges/section_charges.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/prefix_delete.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Registers the table of order-scheme rows and erases or copies those rows by order. Both
// operations find rows through key 3, because key 1 begins with the scheme code. A copy gathers
// the old rows first and only then writes and deletes, inside its own transaction or the caller's.
// The erasure is also provided to the order-input library during static initialisation.
constexpr int kByOrderLine = 3;
constexpr int kReadInstance = 2;
constexpr int kSectionChargesWriteInstance = 4;

// Reads name a key by its place in this list, counted from 1: the unique 23-character key is 1 and
// the order and line key is 3, so reordering the list would misdirect kByOrderLine.
const dictionary::Registration opheadsc_table({
    opheadsc_file, "opheadsc", "opheadsc.m", "OPFILESDD", "Order schemes of order lines", 'S',
    sizeof(opheadsc_rec),
    {DICTIONARY_FIELD("scheme_code", 1, opheadsc_rec, scheme_code),
     DICTIONARY_FIELD("order_no", 1, opheadsc_rec, order_no),
     DICTIONARY_FIELD("line_no", 1, opheadsc_rec, line_no),
     DICTIONARY_FIELD("sequence", 1, opheadsc_rec, sequence),
     {"line_value", 5, offsetof(opheadsc_rec, line_value), sizeof(double), 2},
     {"moved_value", 5, offsetof(opheadsc_rec, moved_value), sizeof(double), 2}},
    {{"by_scheme_line", {"scheme_code", "order_no", "line_no", "sequence"}, true},
     {"by_scheme_order", {"scheme_code", "order_no"}, false},
     {"by_order_line", {"order_no", "line_no", "sequence"}, false}},
    {}});

}  // namespace

// The flag sets how much of the key must match: 14 characters cover the order number and one line
// (10 + 4), 10 cover every line of the order.
bool opheadsc_delete(const char* key, int flag) {
  return row_changed(FileDeleteByPrefix(opheadsc_file, kByOrderLine, key, flag == 0 ? 14 : 10),
                     "scheme rows of the order");
}

int opheadsc_copy(const char* new_order_no, const char* old_order_no, int delete_old) {
  char order[11], key[121] = {};
  std::snprintf(order, sizeof order, "%-10.10s", old_order_no);
  std::snprintf(key, sizeof key, "%s", order);
  std::vector<opheadsc_rec> rows;
  opheadsc_rec row{};
  // Positioned before the order's first row.
  if (!FileRead(opheadsc_file, kReadInstance, "D", kByOrderLine, key, 0, &row, 0) && read_failed(*Geterrcode()))
    return -1;
  bool read = false;
  while ((read = FileRead(opheadsc_file, kReadInstance, "N", kByOrderLine, key, 0, &row, 0)) &&
         std::strncmp(row.order_no, order, sizeof row.order_no) == 0)
    rows.push_back(row);
  // A row of another order ends the walk with read still true. A false read is the end of the
  // table or a failure, and a failure must not pass for a complete set.
  if (!read && read_failed(*Geterrcode())) return -1;

  const bool own = dbi_beginx() >= 0;
  bool ok = true;
  for (const opheadsc_rec& old : rows) {
    opheadsc_rec copy{};
    char text[24];
    std::snprintf(text, sizeof text, "%-4.4s%-10.10s%-4.4s%-5.5s", old.scheme_code, new_order_no, old.line_no,
                  old.sequence);
    // The text is 4 + 10 + 4 + 5 characters and a closing zero, 24 bytes, so it fills the record
    // exactly up to line_value; both amounts stay 0.
    std::memcpy(&copy, text, sizeof text);
    ok = ok && FileWrite(opheadsc_file, kSectionChargesWriteInstance, &copy, 0);
    if (ok && delete_old) {
      std::snprintf(key, sizeof key, "%.23s", reinterpret_cast<const char*>(&old));
      opheadsc_rec held{};
      ok = FileRead(opheadsc_file, kSectionChargesWriteInstance, "D", 1, key, 1, &held, 0) &&
           FileDelete(opheadsc_file, kSectionChargesWriteInstance);
    }
  }
  if (!ok) {
    // Only a transaction begun here is rolled back here; the caller's is marked failed, so that it
    // cannot commit part of a copy.
    if (own)
      dbi_abortx();
    else
      dbi_failx("the order's scheme rows could not be copied");
    return -1;
  }
  if (own && dbi_commitx() < 0) return -1;
  return static_cast<int>(rows.size());
}

namespace {
// Provided to the order-input library: the order-scheme rows of a line erased.
[[maybe_unused]] const bool opheadsc_delete_provided_to_oi = oi_upper_calls().opheadsc_delete.provide(opheadsc_delete);
}  // namespace

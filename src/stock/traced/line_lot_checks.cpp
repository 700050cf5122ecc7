// Checks of order-line lots.
#include "src/stock/traced/line_lot_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/queues/line_lots.h"

namespace {

// Adds up the lot rows stored under an order line's key and compares the sum with the line's
// quantity. Rows are found by reading from a blank-padded key and going on while the leading bytes
// still match. A read that stops is then tested for failure, so that unreadable rows are not taken
// for a line without lots. The checks answer -1 or 0, and a refusal comes after a message or the
// operator's own answer.
constexpr int kLotInstance = 2;

}  // namespace

// Both sides are rounded because sums of doubles drift: 0.1 + 0.2 gives 0.30000000000000004, which
// equals 0.3 only after rounding.
bool LotQuantitiesMatch(double a, double b) { return vemoround(a, 5, 0) == vemoround(b, 5, 0); }

double LineLotsTotal(const char* line_key, int* rows) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  // The padded key is copied because the key buffer itself is handed to every further read.
  const std::string wanted(key, 14);
  double total = 0;
  *rows = 0;
  oplott_rec row{};
  bool read = FileReadFrom(oplott_file, kLotInstance, 1, key, &row);
  for (; read && std::memcmp(row.lot_key, wanted.data(), 14) == 0;
       read = FileRead(oplott_file, kLotInstance, "N", 1, key, 0, &row, 0)) {
    total += row.lot_quantity;
    ++*rows;
  }
  // The total then covers just the rows read before the failure, so callers test rows before they
  // use it.
  if (!read && read_failed(*Geterrcode())) *rows = -1;
  return total;
}

namespace {

// Lots or lines that cannot be read make up no quantity, and leave no line
// to be taken as one without lots.
int lots_unread(const char* key) {
  const std::string status = std::to_string(*Geterrcode());
  ScopedApp app("op", "lot_maintenance");
  fpopmsg("lots_unread", std::string(key, strnlen(key, 14)).c_str(), status.c_str(), 0);
  return 0;
}

}  // namespace

bool AcceptWithoutLots() {
  ScopedApp app("op", "lot_maintenance");
  const std::string keys = std::string(fmsg("f1_amend", 0)) + "   " + fmsg("f9_accept", 0);
  allowkey(fkey::abandon, fkey::accept, 0);
  return poplist(fmsg("no_lotts", 0), keys.c_str(), nullptr) == fkey::accept;
}

int CheckLineLots(const char* line_key, double quantity) {
  int rows = 0;
  const double total = LineLotsTotal(line_key, &rows);
  if (rows < 0) return lots_unread(line_key);
  if (rows == 0) return AcceptWithoutLots() ? -1 : 0;
  if (LotQuantitiesMatch(total, quantity)) return -1;
  ScopedApp app("op", "lot_maintenance");
  fpopmsg("lot_nomatch", 0);
  return 0;
}

int CheckOrderLots(const char* order_no, bool allocated) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  const std::string wanted(key, 10);
  bool line_without_lots = false;
  opdet_rec line{};
  bool read = FileReadFrom(opdet_file, 3, 1, key, &line);
  for (; read && std::memcmp(line.order_no, wanted.data(), 10) == 0;
       read = FileRead(opdet_file, 3, "N", 1, key, 0, &line, 0)) {
    const char type = line.line_type[0];
    const bool component = line.bundle_link[0] != ' ' && line.bundle_link[0] != '\0';
    if ((type != 'P' && type != 'B' && type != 'b') || component) continue;
    char line_key[15];
    // Takes four bytes more than the order number compared above, so the rest of the line key must
    // follow it directly in the row.
    std::snprintf(line_key, sizeof line_key, "%.14s", line.order_no);
    int rows = 0;
    const double total = LineLotsTotal(line_key, &rows);
    if (rows < 0) return lots_unread(line_key);
    if (rows == 0) {
      // The question waits until the loop is done: it is asked once for the order, and a mismatch
      // on a later line refuses without asking.
      line_without_lots = true;
      continue;
    }
    if (!LotQuantitiesMatch(total, allocated ? line.qty_allocated : line.qty_despatched)) {
      ScopedApp app("op", "lot_maintenance");
      fpopmsg("lot_nomatch", 0);
      return 0;
    }
  }
  if (!read && read_failed(*Geterrcode())) return lots_unread(wanted.c_str());
  if (line_without_lots) return AcceptWithoutLots() ? -1 : 0;
  return -1;
}

int OrderHasLots(const char* order_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  const std::string wanted(key, 10);
  oplott_rec row{};
  if (FileReadFrom(oplott_file, kLotInstance, 1, key, &row)) {
    // The first row found from the order number on decides; if it belongs to another order, this
    // one has no lots.
    if (std::memcmp(row.lot_key, wanted.data(), 10) == 0) return -1;
  } else if (read_failed(*Geterrcode())) {
    return lots_unread(wanted.c_str());
  }
  return AcceptWithoutLots() ? -1 : 0;
}

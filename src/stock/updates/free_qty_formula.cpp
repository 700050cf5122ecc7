// The free-quantity formula: its check and its figure.
#include "src/stock/updates/free_qty_formula.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/requisition_tables.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_app.h"
#include "src/stock/updates/status_quantities.h"
#include "src/stock/upper_calls.h"

namespace {

constexpr int kFormulaLength = 30;

// Whether the letter may stand in a formula of this company.
bool LetterAllowed(char letter) {
  switch (letter) {
    case 'A': case 'B': case 'D': case 'F': case 'P': case 'R': case 'U': case 'Y': return true;
    case 'H': return UsingDA0545() != 0;
    case 'V': return UsingDA0558() != 0;
    default: return false;
  }
}

// The item's reserved total. A company that does not reserve stock and has
// no reservation table has none; a table that fails to open or to be read
// ends the run rather than leave it out, as does a missing one where the
// company reserves stock (its readers take that for a failure too).
double ReservedTotal(const char* key) {
  int status = 0;
  const double total = StockReservedTotal(key, &status);
  if (status == 0) return total;
  const int handle = FileHandle(stresrv_file, 1);
  if (handle == dbstatus::missing && !UsingDA0558()) return total;
  const StockAppScope scope;
  aborterr(fmsg("table_read_failed", "stresrv.m", std::to_string(handle < 0 ? handle : dbstatus::damaged).c_str(), 0));
}

double LetterQuantity(char letter, const stock_rec& row) {
  const std::string key = stock_key(row.warehouse, row.product);
  switch (letter) {
    case 'A': return StockAllocatedTotal(&row);
    case 'B':
      return row.back_order_qty - stock_upper_calls().WorksOrderBackOrderQty(key.c_str());
    case 'D': return row.on_order_qty;
    case 'F': return row.forward_order_qty;
    case 'H': return StatusQuantity(key.c_str());
    case 'P': return row.qty_in_stock;
    case 'R': return RequisitionQty(&row);
    case 'U': return row.inspection_qty;
    case 'V': return ReservedTotal(key.c_str());
    case 'Y': return row.inspection_qty * row.y_percentage / 100.0;
    default: return 0.0;
  }
}

}  // namespace

int FreeQtyFormulaParse(const char* formula, char* letters, char* signs) {
  int count = 0;
  char sign = '\0';            // the sign waiting for its letter
  bool after_letter = false;   // the last character that was not a space was a letter
  for (int i = 0; i < kFormulaLength && formula[i] != '\0'; ++i) {
    const char c = formula[i];
    if (c == ' ') continue;
    if (c == '+' || c == '-') {
      if (sign != '\0' || (count > 0 && !after_letter)) return 0;
      sign = c;
      after_letter = false;
      continue;
    }
    if (after_letter || !LetterAllowed(c)) return 0;
    letters[count] = c;
    signs[count] = sign != '\0' ? sign : '+';
    ++count;
    sign = '\0';
    after_letter = true;
  }
  letters[count] = signs[count] = '\0';
  return -1;
}

double FreeQtyFormulaValue(const char* letters, const char* signs, const stock_rec* stock) {
  double figure = 0.0;
  for (std::size_t i = 0; letters[i] != '\0'; ++i) {
    const double quantity = LetterQuantity(letters[i], *stock);
    figure += signs[i] == '-' ? -quantity : quantity;
  }
  return figure;
}

double RequisitionQty(const stock_rec* stock) {
  char product[21], warehouse[3];
  std::snprintf(product, sizeof product, "%-20.20s", stock->product);
  std::snprintf(warehouse, sizeof warehouse, "%-2.2s", stock->warehouse);
  char key[121];
  std::snprintf(key, sizeof key, "%s", product);
  double total = 0;
  poreqd_rec line{};
  // The exact read finds the product's first line, or places the reads
  // before it.
  // A line that cannot be read is not the end of the product's lines.
  const auto read = [&](const char* mode) {
    return file_row_or_stop(FileRead(poreqd_file, 1, mode, 2, key, 0, &line, 0), "poreqd.m");
  };
  const auto next = [&] { return read("N"); };
  for (bool found = read("D") || next();
       found && std::strncmp(line.product, product, 20) == 0; found = next()) {
    if (std::strncmp(line.warehouse, warehouse, 2) != 0) continue;
    char number[121];
    std::snprintf(number, sizeof number, "%.10s", line.requisition_number);
    poreq_rec header{};
    if (!file_row_or_stop(FileRead(poreq_file, 1, "D", 1, number, 0, &header, 0), "poreq.m")) {
      const StockAppScope scope;
      aborterr(fmsg("header_missing", number, 0));
    }
    if (header.status[0] >= '0' && header.status[0] <= '4') total += line.quantity;
  }
  return total;
}

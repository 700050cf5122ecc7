// Works-order back orders: the definition and a product's total.
#include "src/mrp/bmwobo_table.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/upper_calls.h"

namespace {

const dictionary::Registration bmwobo_definition({
    bmwobo_file, "bmwobo", "bmwobo.m", "BMFILESDD", "Works-order back orders", 'S', sizeof(bmwobo_rec),
    {DICTIONARY_FIELD("stock_key", 1, bmwobo_rec, stock_key),
     DICTIONARY_FIELD("reference", 1, bmwobo_rec, reference),
     DICTIONARY_FIELD("quantity", 5, bmwobo_rec, quantity)},
    {{"bmwobo_key", {"stock_key", "reference"}, true}, {"bmwobo_stock", {"stock_key"}, false}},
    {}});

}  // namespace

double WorksOrderBackOrderQty(const char* stock_key) {
  char stock[23];
  std::snprintf(stock, sizeof stock, "%-22.22s", stock_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock);
  double total = 0;
  bmwobo_rec row{};
  // The exact read finds the first row, or places the reads before it. A
  // row that cannot be read is not the end of them: the total would leave
  // it out, so the run ends. A company without the table has no works-order
  // back orders.
  const auto read = [&](const char* mode) {
    return optional_file_row_or_stop(FileRead(bmwobo_file, 1, mode, 2, key, 0, &row, 0), bmwobo_file, 1, "bmwobo.m");
  };
  for (bool found = read("D") || read("N"); found && std::strncmp(row.stock_key, stock, 22) == 0; found = read("N"))
    total += row.quantity;
  return total;
}

namespace {
// Provided to stock: the works-order back orders of a product.
[[maybe_unused]] const bool WorksOrderBackOrderQty_provided_to_stock =
    stock_upper_calls().WorksOrderBackOrderQty.provide(WorksOrderBackOrderQty);
}  // namespace

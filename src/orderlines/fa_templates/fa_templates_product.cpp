// The product's fixed-asset integration flag and model number, read from
// the stock item's extension tables.
#include "src/orderlines/fa_templates/fa_templates_product.h"

#include <cstdio>

#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/rows/stock_table.h"

namespace {

constexpr int stockr_file = 153;  // the model number
constexpr int stockf_file = 601;  // the fixed-asset integration flag

// Reads the stock item (warehouse and product, "%-22.22s") with one
// extension table; false when it is not found.
bool read_product(const char* stock_key, int extension_file, stock_xstruct* ext) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  stock_rec row{};
  FXSelect(stock_file, extension_file);
  return FileReadx(stock_file, 1, -1, "D", 1, key, 0, &row, ext, 0, sizeof row, sizeof *ext) != 0;
}

}  // namespace

char product_fa_integration(const char* stock_key) {
  stock_xstruct ext{};
  if (!read_product(stock_key, stockf_file, &ext) || ext.fa_integration[0] == '\0') return ' ';
  return ext.fa_integration[0];
}

int product_model_number(const char* stock_key, char* model, std::size_t size) {
  stock_xstruct ext{};
  if (!read_product(stock_key, stockr_file, &ext)) return 0;
  std::snprintf(model, size, "%.*s", static_cast<int>(sizeof ext.model_number - 1), ext.model_number);
  return 1;
}

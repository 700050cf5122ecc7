// Hierarchy membership of customers and products: the built-in functions
// CustomerHierarchy and ProductHierarchy, the product-group level and code
// that make a product's hierarchy code, and the membership of an order
// line's product, each answer kept in the hierarchy cache.
#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/builtins/function_support.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_support.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/utilities.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/customer_hierarchy_table.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/product_group_tables.h"
#include "src/stock/rows/stock_table.h"

namespace {

constexpr int slcusthl_file = 529;   // the customer's hierarchy code
constexpr int stockxpg_file = 480;   // product groups D to F
constexpr int master_instance = 3;   // apart from the callers' own reads

struct Customer {
  slcust_rec row{};
  slcust_xstruct extension{};
};

struct Stock {
  stock_rec row{};
  stock_xstruct extension{};
};

// Reads with the extension table selected: true when read. A failed table
// is reported, which makes the function that asked give an error value.
template <class Rows>
bool read_with_extension(int file, int extension_file, const char* key_format, const char* code, Rows* rows) {
  char key[121];
  std::snprintf(key, sizeof key, key_format, code);
  FXSelect(file, extension_file);
  if (FileReadx(file, master_instance, -1, "D", 1, key, 0, &rows->row, &rows->extension, 0, 0, 0)) return true;
  if (cg_read_failed()) cg_report_failed_read(file);
  return false;
}

bool read_stock(const char* stock_key, Stock* stock) {
  return read_with_extension(stock_file, stockxpg_file, "%-22.22s", stock_key, stock);
}

// Whether the code lies below the hierarchy in the hierarchy table: 1 or 0,
// or -1 when the table cannot be opened or read (reported; no answer to
// keep).
int hierarchy_walk(const char* code, const char* hierarchy, int hierarchy_file) {
  const int handle = FileHandle(hierarchy_file, 1);
  if (handle < 0) {
    *Geterrcode() = handle;
    cg_report_failed_read(hierarchy_file);
    return -1;
  }
  if (IsInHierarchy(code, code, hierarchy, handle) != 0) return 1;
  if (!cg_read_failed()) return 0;
  cg_report_failed_read(hierarchy_file);
  return -1;
}

// The answer for a hierarchy code, by the cache or the hierarchy table.
bool code_in_hierarchy(char kind, const char* code, const char* hierarchy, int hierarchy_file) {
  int member = 0;
  if (GetFromHierCache(kind, code, hierarchy, &member)) return member != 0;
  member = hierarchy_walk(code, hierarchy, hierarchy_file);
  if (member < 0) return false;
  AddToHierCache(kind, code, hierarchy, member);
  return member != 0;
}

// A customer without a hierarchy code of its own belongs to none.
bool customer_in_hierarchy(const char* customer_code, const char* hierarchy) {
  Customer customer;
  if (!read_with_extension(slcust_file_no, slcusthl_file, "%-8.8s", customer_code, &customer)) return false;
  char code[sizeof customer.extension.hierarchy_code];
  std::snprintf(code, sizeof code, "%s", customer.extension.hierarchy_code);
  if (blank(code)) return false;
  return _scomp(code, hierarchy) == 0 || code_in_hierarchy('C', code, hierarchy, slcusths_file);
}

// A product whose code equals the hierarchy belongs to it, also when both
// are empty.
bool product_in_hierarchy(const char* stock_key, const char* hierarchy) {
  Stock stock;
  if (!read_stock(stock_key, &stock)) return false;
  char code[sizeof(stock_rec::analysis_a) + 1];
  std::snprintf(code, sizeof code, "%s", CGProductHierCode(CGProductHierLevel(), &stock.row, &stock.extension));
  if (_scomp(code, hierarchy) == 0) return true;
  return !blank(code) && code_in_hierarchy('P', code, hierarchy, sthier_file);
}

}  // namespace

char CGProductHierLevel() {
  for (const char* letter : {"A", "B", "C", "D", "E", "F"}) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", letter);
    stpgcon_rec row{};
    const int read = cg_table_read(stpgcon_file, "D", key, &row);
    if (read < 0) break;  // reported: the function that asked gives an error value
    if (read > 0 && row.hierarchy[0] == 'Y') return letter[0];
  }
  return ' ';
}

const char* CGProductHierCode(char level, const stock_rec* stock, const stock_xstruct* extension) {
  static char code[sizeof(stock_rec::analysis_a) + 1];
  const char* field = nullptr;
  std::size_t width = 0;
  switch (level) {
    case 'A': field = stock->analysis_a, width = sizeof stock->analysis_a; break;
    case 'B': field = stock->analysis_b, width = sizeof stock->analysis_b; break;
    case 'C': field = stock->analysis_c, width = sizeof stock->analysis_c; break;
    case 'D': field = extension->stanald, width = sizeof extension->stanald; break;
    case 'E': field = extension->stanale, width = sizeof extension->stanale; break;
    case 'F': field = extension->stanalf, width = sizeof extension->stanalf; break;
    default: break;
  }
  std::snprintf(code, sizeof code, "%.*s", static_cast<int>(width), field ? field : "");
  return code;
}

bool cg_stock_in_hierarchy(const char* stock_key, const char* hierarchy) {
  int member = 0;
  if (GetFromHierCache('P', stock_key, hierarchy, &member)) return member != 0;
  Stock stock;
  if (!read_stock(stock_key, &stock)) return false;
  // A group level that could not be read (reported) leaves the product
  // without a code: that is no answer to keep for the run.
  const int failed_before = cg_failed_read_count();
  const char* code = CGProductHierCode(CGProductHierLevel(), &stock.row, &stock.extension);
  if (cg_failed_read_count() != failed_before) return false;
  member = _scomp(code, hierarchy) == 0 ? 1 : hierarchy_walk(code, hierarchy, sthier_file);
  if (member < 0) return false;
  AddToHierCache('P', stock_key, hierarchy, member);
  return member != 0;
}

bool cg_line_in_hierarchy(const opdet_rec& line, const char* hierarchy) {
  if (line.line_type[0] != opdet_line_type::stock && line.line_type[0] != opdet_line_type::bundle_alt) return false;
  if (blank(hierarchy)) return true;
  char stock_key[23];
  const KeyPart parts[] = {{line.warehouse, 2}, {line.product, 20}};
  comppad(stock_key, sizeof stock_key, parts);
  return cg_stock_in_hierarchy(stock_key, hierarchy);
}

TokenValue CustomerHierarchy(LinkedList* parameters) {
  static TokenValue slots[2] = {{tvtype::text, {}}, {tvtype::text, {}}};
  TokenValue result{};
  if (!cg_start_call("CustomerHierarchy", 2, slots, parameters, &result)) return result;
  return cg_value_unless_read_failed(
      [] { return cg_boolean_value(customer_in_hierarchy(cg_slot_text(slots[0]), cg_slot_text(slots[1]))); });
}

TokenValue ProductHierarchy(LinkedList* parameters) {
  static TokenValue slots[2] = {{tvtype::text, {}}, {tvtype::text, {}}};
  TokenValue result{};
  if (!cg_start_call("ProductHierarchy", 2, slots, parameters, &result)) return result;
  return cg_value_unless_read_failed(
      [] { return cg_boolean_value(product_in_hierarchy(cg_slot_text(slots[0]), cg_slot_text(slots[1]))); });
}

// Generated standard-order companies.
#include "tools/recurring_company.h"

#include <cstdio>
#include <cstring>

#include "tools/fixture.h"

namespace fixture {

// Makes the fixture text of a generated company by editing the demonstration text.
// recurring_company() cuts out the order tables, changes a few values, slips further products in
// at the end of existing tables and appends freshly written order tables. The edits search for
// literal headings, so they depend on the wording and table order of the demonstration file.
std::string demo_company_text() { return read_file(CYCLOR_SOURCE_DIR "/tools/demo/demo_company.fix"); }

namespace {

// Erases up to, but not including, the second marker. Without the first marker erase() throws;
// without the second everything to the end goes.
void cut(std::string& text, const char* from, const char* to) {
  const std::size_t a = text.find(from);
  const std::size_t b = text.find(to, a);
  text.erase(a, b - a);
}

// Changes the first match; text that is not found is left as it was, without an error.
void replace(std::string& text, const char* what, const char* with) {
  const std::size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, std::strlen(what), with);
}

// Counts from 1 and wraps: with 3 products, n = 4 gives P0001 again.
std::string product_of(const RecurringCompanyShape& shape, int n) {
  if (shape.products <= 1) return "WIDGET";
  char code[16];
  std::snprintf(code, sizeof code, "P%04d", (n - 1) % shape.products + 1);
  return code;
}

}  // namespace

std::string recurring_template_number(int n) {
  char number[16];
  std::snprintf(number, sizeof number, "S%06d", n);
  return number;
}

std::string recurring_company(const RecurringCompanyShape& shape) {
  std::string text = demo_company_text();
  cut(text, "table ophead.m", "table opdetpr.m");
  replace(text, "system OPRECCOMM \"YES\"", "system OPRECCOMM \"NO\"");
  replace(text, "qty_in_stock 100.0", "qty_in_stock 1000000.0");
  if (!shape.price_list) cut(text, "table oplist.m", "table opmem.m");

  std::string orders = "table ophead.m\n";
  std::string lines = "table opdet.m\n";
  char buffer[640];
  int line_count = 0;
  for (int n = 1; n <= shape.templates; ++n) {
    std::snprintf(buffer, sizeof buffer,
                  "row\n  0 \"%s\"\n  12 \"ALPHA\"\n  22 \"%s\"\n  32 \"Customer\"\n  242 \"01/01/25\"\n"
                  "  252 \"31/01/25\"\n  282 \"PO-%06d\"\n  338 \"S\"\n  370 \"A01\"\n  478 \"1\"\n"
                  "  489 \"MONTH\"\n  545 \"Y\"\n",
                  recurring_template_number(n).c_str(), n % 2 ? "CUST01" : "CUST02", n);
    orders += buffer;
    for (int l = 1; l <= shape.stock_lines + 1; ++l) {
      const bool service = l == shape.stock_lines + 1;
      // The count runs on across templates and skips service lines: with 4 stock lines and 3
      // products, the second template starts at P0002.
      const std::string product = service ? "MAINT" : product_of(shape, ++line_count);
      // The key is the seven-character number, three blanks to fill ten, then the line number in
      // four.
      std::snprintf(buffer, sizeof buffer,
                    "row\n  0 \"%s   %4d\"\n  16 \"%s\"\n  18 \"%s\"\n  22 \"%s\"\n  66 \"EACH\"\n"
                    "  202 1.0\n  507 1.0\n  226 11.0\n  234 9.0\n  242 -10.0\n  266 6.0\n  441 \"*\"\n  467 1.0\n"
                    "  700 \"V20\"\n",
                    recurring_template_number(n).c_str(), l, service ? "S" : "P", service ? "  " : "01",
                    product.c_str());
      lines += buffer;
    }
  }
  // Further products: stock rows and price-list rows after the demonstration's own.
  std::string stock_rows, price_rows;
  // A single product is WIDGET, for which no rows are generated.
  for (int p = 1; shape.products > 1 && p <= shape.products; ++p) {
    const std::string code = product_of(shape, p);
    std::snprintf(buffer, sizeof buffer,
                  "row\n  warehouse \"01\"\n  product \"%s\"\n  alpha_code \"%s\"\n  description \"Product\"\n"
                  "  unit \"EACH\"\n  qty_in_stock 1000000.0\n  selling_price 10.0\n  weight 1.0\n"
                  "  average_cost 6.0\n  product_tax_class \"STD\"\n",
                  code.c_str(), code.c_str());
    stock_rows += buffer;
    std::snprintf(buffer, sizeof buffer, "row\n  0 \"A01\"\n  3 \"%s\"\n  23 \"  \"\n  62 12.0\n", code.c_str());
    price_rows += buffer;
  }
  // Inserting before the next table's heading adds the rows to the table above it.
  text.insert(text.find("table stmem.m"), stock_rows);
  if (shape.price_list) text.insert(text.find("table opmem.m"), price_rows);
  return text + "\n" + orders + lines;
}

}  // namespace fixture

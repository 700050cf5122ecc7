// The kind of a line as its row is accepted: service, stock, bundle,
// comment and configured lines, and the refusals with their messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/line_steps/line_kind.h"
#include "src/stock/rows/stock_key.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// BOLT and KIT differ only in the field at 1702, and the cases expect the bundle kind for KIT
// alone. CONSULT has no row in either table, so with a blank warehouse it ends as a service line,
// while DESK-SET is found in ophdcon.m.
const char* const kind_tables = R"(
system ST_INSTAL "YES"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
system PR_INSTAL "NO"
system WP_INSTAL "NO"
table stock.m
row
 warehouse "W1"
 product "BOLT"
row
 warehouse "W1"
 product "KIT"
 1702 "B"
table ophdcon.m
row
config_code "DESK-SET"
description "Desk"
dp "0"
table opdeth.m
)";

// The rows of the case table are filled by position, so a new field belongs at the end with a
// default; put in the middle it would shift the values of the existing rows.
struct Case {
  const char* name;
  unsigned mode;
  const char* warehouse;
  const char* product;
  int kind;
  const char* type;     // the line type afterwards
  const char* message;  // a text the operator is shown, or ""
  bool existing = false;
  const char* fetched = "";  // the stock key the existing line was fetched with
  char line_type = ' ';
  bool component = false;
  bool stock_installed = true;
  char back_to_back = 'n';
  int fnkey = fkey::accept;
};

constexpr unsigned kOrder = order_mode::sales_order | order_mode::allocates;
constexpr unsigned kCredit = order_mode::direct_invoice | order_mode::credit_note;
constexpr unsigned kPick = order_mode::sales_order | order_mode::pick_confirm;

}  // namespace

TEST(LineKind, RowsAreClassifiedOrRefused) {
  // The kind is a sum of bits, or -1 for a refusal: a bundle product is 18 = 2 + 16 and a
  // component 34 = 2 + 32, both keeping the 2 of a plain stock line.
  const Case cases[] = {
      {"service", kOrder, "  ", "CONSULT", 1, "S", ""},
      {"configured product", kOrder, "  ", "DESK-SET", 8, "", ""},
      {"a credit note never looks for configurations", kCredit, "  ", "DESK-SET", 1, "S", ""},
      {"despatch document code", kOrder, "di", "", 4, "C", ""},
      {"dd on a back-to-back order", kOrder, "dd", "", 4, "C", "", false, "", ' ', false, true, 'C'},
      {"stock line", kOrder, "W1", "BOLT", 2, "P", ""},
      {"bundle product takes the stock type", kOrder, "W1", "KIT", 18, "B", ""},
      {"bundle component", kOrder, "W1", "BOLT", 34, "P", "", false, "", ' ', true},
      {"blank product", kOrder, "W1", "", -1, " ", ""},
      {"stock not installed", kOrder, "W1", "BOLT", -1, " ", "Stock is not installed", false, "", ' ', false, false},
      {"F4 on a service line", kOrder, "  ", "CONSULT", -1, " ", "Alternatives are offered for stock lines only",
       false, "", ' ', false, true, 'n', fkey::f4},
      {"new stock row in pick confirmation", kPick, "W1", "BOLT", -1, " ",
       "A stock line cannot be entered in pick confirmation"},
      {"picked line changed", kPick, "W1", "KIT", -1, " ",
       "The warehouse and product of a picked line cannot be changed", true, "W1BOLT"},
      {"bundle line changed", kOrder, "W1", "BOLT", -1, " ",
       "The warehouse and product of a bundle line cannot be changed", true, "W1KIT", 'B'},
      {"existing line changed to a bundle", kOrder, "W1", "KIT", -1, " ",
       "A line cannot be changed to a bundle product", true, "W1BOLT", 'P'},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // The index, taken from the address of t, gives each case a company name of its own, so t has
    // to stay a reference into the array.
    fixture::RunCompany company(kind_tables, std::string("line_kind_") + std::to_string(&t - cases), {},
                                "<ENTER>\n<ENTER>\n");
    OrderContexts c(t.mode);
    module_switches modules{t.stock_installed ? -1 : 0, 0, 0};
    c.order.modules = &modules;
    c.files.stock = FileHandle(stock_file, 1);
    c.header.back_to_back[0] = t.back_to_back;
    // This replaces the whole line, so the key and the typed fields are set after it.
    c.line.line = opdet_new();
    opdet_set_key(c.line.line, "ORD1", 1);
    std::snprintf(c.line.line.warehouse, sizeof c.line.line.warehouse, "%s", t.warehouse);
    std::snprintf(c.line.line.product, sizeof c.line.line.product, "%-20.20s", t.product);
    c.line.line.line_type[0] = t.line_type;
    if (t.component) c.line.line.bundle_link[0] = '1';
    c.line.reading = t.existing ? -1 : 0;
    if (t.existing) {
      const std::string fetched = t.fetched;
      // The summary holds the key the line was fetched with and the line holds what is typed now.
      // With "W1BOLT" fetched and KIT typed, the two differ and the row counts as changed.
      set_stock_key(c.line.summary.stock_key, fetched.substr(0, 2).c_str(), fetched.substr(2).c_str());
    }
    *Getfnkey() = t.fnkey;
    stock_context work{};
    EXPECT_EQ(line_kind_of(&c.order, &c.line, &work, t.existing ? 0 : 1), t.kind);
    EXPECT_EQ(std::string(c.line.line.line_type), t.type);
    if (*t.message) {
      EXPECT_NE(company.capture().find(t.message), std::string::npos) << company.capture();
    }
    // A refused change of a picked or bundle line puts the fetched warehouse and product back: KIT
    // typed over the picked "W1BOLT" reads BOLT again. The refusal to change a line to a bundle,
    // told by "changed to" in its message, is left out of this check.
    if (t.existing && t.kind == -1 && std::string(t.message).find("changed to") == std::string::npos) {
      EXPECT_EQ(stock_key(c.line.line.warehouse, c.line.line.product),
                stock_key(std::string(t.fetched).substr(0, 2).c_str(), std::string(t.fetched).substr(2).c_str()));
    }
  }
}

// Supersession of a line's product: chains followed step by step, bounded,
// refused or left alone for bundle lines.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "tools/order_stock_fixture.h"
#include "tools/test_rows.h"

namespace {

using order_stock::Company;
using order_stock::Order;

// Products S00 to the last (S12 unless given), each superseded by the next.
std::string chain_text(const char* extra_keys, int last = 12) {
  // Each row but the last names its successor in field 58 by the full 22-character key: warehouse
  // 01, then the product padded to twenty. With last = 12 there are thirteen rows and twelve
  // links. With last = 0 the single row S00 has no successor.
  std::string rows = "table stock.m\n";
  for (int i = 0; i <= last; ++i) {
    char row[256];
    std::snprintf(row, sizeof row, "row\n  warehouse \"01\"\n  product \"S%02d\"\n  description \"Step %d\"\n", i, i);
    rows += row;
    if (i < last) {
      char next[64];
      std::snprintf(next, sizeof next, "  58 \"01S%02d                 \"\n", i + 1);
      rows += next;
    }
  }
  std::string text = order_stock::company_text("", extra_keys);
  // The chain replaces the fixture's own stock table.
  const std::size_t from = text.find("table stock.m");
  // The new rows go between the text before the stock table and the stque table, so the fixture
  // must hold both, in that order. Without "table stque.m" find gives npos and text.substr(to)
  // throws.
  const std::size_t to = text.find("table stque.m");
  return text.substr(0, from) + rows + text.substr(to);
}

// An order line for S00, its stock row and the buffers a chain writes to. run passes the addresses
// of these members, so a test reads the outcome from the same object afterwards.
struct Supersession {
  Order order;
  stock_xstruct ext{};
  char key_text[23] = "";
  explicit Supersession(const Company& company) : order(company.stock_handle, order_mode::load_orders) {
    // The line and the row in memory have to name the same product before a chain starts. The line
    // gets S00 here, and the read below fetches the row with the matching key.
    std::snprintf(order.line.line.product, sizeof order.line.line.product, "%-20.20s", "S00");
    char key[121] = "01S00                 ";
    EXPECT_GE(dbi_read(company.stock_handle, 1, key, 1, 1, &order.stock.row, sizeof order.stock.row), 0);
  }
  // Mind the order: interactive comes first here, while oi_supersession takes check_bundle before
  // it. The tests pass 0 for an unattended run and -1 for one that may ask.
  void run(const Company& company, int interactive, int check_bundle = 0) {
    oi_supersession(&order.stock.row, &ext, &order.header, &order.line.line, key_text, company.stock_handle, 1,
                    check_bundle, interactive, order.order.mode);
  }
  // The field is blank-padded, so the first three characters are compared; they are enough to tell
  // S00 to S12 apart.
  std::string product() const { return std::string(order.line.line.product, 3); }
};

// Ten steps lead from S00 to S10, and the chain stops there although S10 still names S11. The
// line, the stock row and the key text must all stand at the same product.
TEST(Supersession, UnattendedChainStopsAfterTenSteps) {
  Company company(chain_text(""), "supers-bound", "<ENTER>\n");
  Supersession s(company);
  s.run(company, 0);
  EXPECT_EQ(s.product(), "S10");
  EXPECT_EQ(std::string(s.order.stock.row.product, 3), "S10");
  EXPECT_STREQ(s.key_text, "01S10                 ");
  EXPECT_NE(company.capture().find("More than 10 supersessions"), std::string::npos);
}

// A chain that ends by itself after exactly ten steps is followed to its end
// without the warning.
TEST(Supersession, AChainOfExactlyTenEndsWithoutAWarning) {
  // The rows end at S10, which has no successor. This is the boundary case: the tenth step is
  // allowed, and the warning belongs to a chain that would go on after it.
  Company company(chain_text("", 10), "supers-ten", "<ENTER>\n");
  Supersession s(company);
  s.run(company, 0);
  EXPECT_EQ(s.product(), "S10");
  EXPECT_EQ(company.capture().find("More than 10 supersessions"), std::string::npos) << company.capture();
}

// A customer's own successor that cannot be taken (not on file, or the line
// is a bundle line) does not stay in the shared stock row.
TEST(Supersession, ACustomersSuccessorNotTakenLeavesTheRowAsItWas) {
  // The two ways a successor is not taken: 01GONE has no stock row, while 01S00 is on file but the
  // line is a bundle line.
  const struct {
    char line_type;
    const char* successor;
  } cases[] = {{'P', "01GONE"}, {'B', "01S00"}};
  for (const auto& c : cases) {
    const char line_type = c.line_type;
    SCOPED_TRACE(line_type);
    // The key of the slsups row is the customer padded to eight characters followed by the
    // 22-character stock key. S00 has no successor of its own in this fixture, so the one named
    // here is the only one it has.
    const std::string customer_row = std::string(R"(system SLFILESDD "sl/"
table stocksu.m
table slsups.m
row
  customer_stock_key "CUST01  01S00                 "
  superseding_key ")") + c.successor + R"("
)";
    Company company(chain_text(customer_row.c_str(), 0), std::string("supers-customer-") + line_type,
                    "<ENTER>\n", "DA0650\n");
    Supersession s(company);
    // Padded to eight characters, as in customer_stock_key; otherwise the customer's row would not
    // match.
    std::snprintf(s.order.header.customer, sizeof s.order.header.customer, "%-8.8s", "CUST01");
    s.order.line.line.line_type[0] = line_type;
    // A copy of the whole row, so that the byte comparison after the run notices a change in any
    // field, not just in the product.
    const stock_rec before = s.order.stock.row;
    s.run(company, -1, 1);
    EXPECT_EQ(std::memcmp(&before, &s.order.stock.row, sizeof before), 0);
    EXPECT_EQ(s.product(), "S00");
  }
}

// The first eleven steps, S00 to S11, use up no key. At the twelfth pass <ENTER> answers the
// warning and <F1> refuses S12, so the line stays at S11. An unattended chain stops at S10
// instead.
TEST(Supersession, AutomaticDatedChainWarnsAtTheTwelfthPassThenAsks) {
  Company company(chain_text("system OPSUPERMAN \"AUTO\"\nsystem OPSUPERDAT \"\"\nsystem SLFILESDD \"sl/\"\ntable slsups.m\ntable stocksu.m\n"), "supers-dated",
                  "<ENTER>\n<F1>\n");
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // features_reload is called.
  std::ofstream(company.file("features")) << "DA0650\n";
  features_reload();
  Supersession s(company);
  s.run(company, -1);
  EXPECT_EQ(s.product(), "S11");  // eleven steps accepted, the twelfth refused
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("More than 10 supersessions"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Superseded by 01S12"), std::string::npos) << shown;
}

// <F1> refuses the first successor, S01. Both the line's product and every byte of the stock row
// must then be as they were before the call.
TEST(Supersession, RefusalRestoresTheRowExactly) {
  Company company(chain_text(""), "supers-refuse", "<F1>\n");
  Supersession s(company);
  const stock_rec before = s.order.stock.row;
  s.run(company, -1);
  EXPECT_EQ(std::memcmp(&before, &s.order.stock.row, sizeof before), 0);
  EXPECT_EQ(s.product(), "S00");
}

// S00 does have a successor here, but with check_bundle set and line type B the chain is not
// followed, and a message tells why.
TEST(Supersession, BundleLineKeepsItsProduct) {
  Company company(chain_text(""), "supers-bundle", "<ENTER>\n");
  Supersession s(company);
  s.order.line.line.line_type[0] = 'B';
  s.run(company, -1, 1);
  EXPECT_EQ(s.product(), "S00");
  EXPECT_NE(company.capture().find("a bundle line keeps its product"), std::string::npos) << company.capture();
}

}  // namespace

namespace {

// A successor another user holds, met by an unattended chain inside the
// document's transaction: held a moment, it is waited for and taken, nobody
// asked; held past the bound, the line keeps its product, the transaction is
// failed and "record_in_use" is told once it is over.
TEST(Supersession, AHeldSuccessorInsideTheTransactionAsksNobody) {
  Company company(chain_text("", 1), "supers-held", "<ENTER>\n");
  const std::string told = "The record is in use by another user";
  struct Case {
    const char* name;
    const char* bound;
    int hold_ms;  // 0: held until the chain is over
    const char* product;
  };
  // In the first case the holder lets go after 150 ms, within the bound, and S01 is taken. In the
  // second the row stays held until the chain is over, so the wait runs out and the line keeps
  // S00.
  for (const Case& c : {Case{"held a moment", "10", 150, "S01"}, Case{"held past the bound", "0.3", 0, "S00"}}) {
    SCOPED_TRACE(c.name);
    setenv("CYCLOR_LOCKWAIT", c.bound, 1);
    Supersession s(company);
    // Lets go of locks on the stock handle before the transaction begins, so that the run meets
    // just the lock held by the other side.
    dbi_unlock(company.stock_handle, 0);
    // Runs while the other side holds S01. The message must still be absent inside the
    // transaction; it is looked for again after dbi_abortx, once the helper has returned.
    const auto follow = [&] {
      ASSERT_GE(dbi_beginx(), 0);
      s.run(company, 0);
      EXPECT_EQ(s.product(), c.product);
      EXPECT_EQ(dbi_failedx() != nullptr, c.hold_ms == 0);
      EXPECT_EQ(company.capture().find(told), std::string::npos) << company.capture();
      dbi_abortx();
    };
    const std::string path = company.file("st/stock.m");
    if (c.hold_ms) fixture::while_row_held_for(path, "01S01                 ", c.hold_ms, follow);
    else fixture::while_row_held_elsewhere(path, "01S01                 ", follow);
    EXPECT_EQ(company.capture().find(told) != std::string::npos, c.hold_ms == 0) << company.capture();
  }
  // The environment belongs to the whole process, so the short bound must not stay for later
  // tests.
  unsetenv("CYCLOR_LOCKWAIT");
}

// A missing key gives 0 and a message with the key's blanks trimmed. The same row buffer then
// serves a key that is on file, which gives 1 and fills in the quantity of 100.
TEST(LockStock, MissingRowIsRefusedWithItsKey) {
  Company company(order_stock::company_text(""), "lock-missing", "<ENTER>\n");
  stock_rec row{};
  EXPECT_EQ(oi_lock_stock(company.stock_handle, &row, "01NOSUCH              ", 1), 0);
  EXPECT_NE(company.capture().find("Product 01NOSUCH is not on file"), std::string::npos) << company.capture();
  EXPECT_EQ(oi_lock_stock(company.stock_handle, &row, "01WIDGET              ", 1), 1);
  EXPECT_DOUBLE_EQ(row.qty_in_stock, 100);
}

// Met inside the document's transaction, a missing row and a negative
// allocation put right are told once it has ended, in that order.
TEST(LockStock, InsideATransactionItsMessagesFollowItsEnd) {
  Company company(order_stock::company_text(""), "lock-told-after", "<ENTER>\n<ENTER>\n");
  const std::string missing = "Product 01NOSUCH is not on file";
  const std::string negative = "01WIDGET: allocation below zero set to zero";
  ASSERT_GE(dbi_beginx(), 0);
  stock_rec row{};
  EXPECT_EQ(oi_lock_stock(company.stock_handle, &row, "01NOSUCH              ", 1), 0);
  ASSERT_EQ(oi_lock_stock(company.stock_handle, &row, "01WIDGET              ", 1), 1);
  // Changed in memory only, to give oi_clear_negative_alloc something to put right: -2 becomes 0
  // at once, though telling of it waits.
  row.allocated_qty = -2;
  oi_clear_negative_alloc(&row);
  EXPECT_DOUBLE_EQ(row.allocated_qty, 0);
  EXPECT_EQ(company.capture().find(missing), std::string::npos) << company.capture();
  EXPECT_EQ(company.capture().find(negative), std::string::npos) << company.capture();
  dbi_abortx();
  const std::string capture = company.capture();
  ASSERT_NE(capture.find(missing), std::string::npos) << capture;
  EXPECT_GT(capture.find(negative), capture.find(missing)) << capture;
}

// The fixture's WIDGET names no alternative, so the walk returns 0 after its message and has
// nothing to offer.
TEST(Alternatives, EmptyFirstAlternativeEndsAtOnce) {
  Company company(order_stock::company_text(""), "alternatives-none", "<ENTER>\n");
  Order o(company.stock_handle, order_mode::load_orders);
  o.lock_stock();
  stock_xstruct ext{};
  char key_text[23] = "";
  EXPECT_EQ(oi_alternatives(&o.stock.row, &ext, &o.line.line, key_text, company.stock_handle, 1), 0);
  EXPECT_NE(company.capture().find("Product 01WIDGET has no (further) alternatives"), std::string::npos)
      << company.capture();
}

// An alternative not on file is passed over; one that cannot be read ends
// the walk, the line keeping its product, rather than offer the next one.
TEST(Alternatives, AnAlternativeThatCannotBeReadEndsTheWalk) {
  std::string text = order_stock::company_text("", "table stocksu.m\n");
  const std::string alternatives = "  92 \"01GONE                \"\n  116 \"01ALT1                \"\n"
                                   "  140 \"01ALT2                \"\nrow\n  warehouse \"01\"\n  product \"ALT1\"\n"
                                   "  description \"Unreadable\"\nrow\n  warehouse \"01\"\n  product \"ALT2\"\n"
                                   "  description \"Readable\"\n";
  // The inserted text starts with fields, not with "row", so 92, 116 and 140 extend the stock row
  // that stands just before the stque table. The rows for ALT1 and ALT2 follow; 01GONE gets none.
  text.insert(text.find("table stque.m"), alternatives);
  Company company(text, "alternatives-damaged", "<F9>\n<F1>\n<ENTER>\n<ENTER>\n");
  // Exactly one row must be damaged, the one whose key starts with 01ALT1. Otherwise the walk
  // would not meet a read error and the checks below would mean nothing.
  ASSERT_EQ(fixture::damage_rows(company.file("st/stock.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 6) = '01ALT1'"), 1);
  Order o(company.stock_handle, order_mode::load_orders);
  o.lock_stock();
  stock_xstruct ext{};
  char key_text[23] = "";
  EXPECT_EQ(oi_alternatives(&o.stock.row, &ext, &o.line.line, key_text, company.stock_handle, 1), 0);
  EXPECT_EQ(std::string(o.stock.row.product, 6), "WIDGET");
  EXPECT_STREQ(key_text, "");
  EXPECT_NE(company.capture().find("The rows could not be read"), std::string::npos) << company.capture();
  // The search is case-sensitive, so "Unreadable", the description of ALT1, does not count as a
  // match. Finding "Readable" would mean that ALT2 had been offered.
  EXPECT_EQ(company.capture().find("Readable"), std::string::npos) << company.capture();
}

}  // namespace

namespace {

// <ENTER> takes the alternative offered in the window. The call returns 1, and the key text, the
// order line and the stock row must all move to ALT1 together.
TEST(Alternatives, WindowChoiceReplacesTheProduct) {
  std::string text = order_stock::company_text("", "table stocksu.m\n");
  const std::string alternative = "  92 \"01ALT1                \"\nrow\n  warehouse \"01\"\n  product \"ALT1\"\n"
                                  "  description \"Alternative\"\n  qty_in_stock 7.0\n";
  text.insert(text.find("table stque.m"), alternative);
  Company company(text, "alternatives-window", "<ENTER>\n");
  std::ofstream(company.file("features")) << "DA0650\n";
  features_reload();
  Order o(company.stock_handle, order_mode::load_orders);
  o.lock_stock();
  stock_xstruct ext{};
  char key_text[23] = "";
  EXPECT_EQ(oi_alternatives(&o.stock.row, &ext, &o.line.line, key_text, company.stock_handle, 1), 1);
  EXPECT_STREQ(key_text, "01ALT1                ");
  EXPECT_EQ(std::string(o.line.line.product, 4), "ALT1");
  EXPECT_EQ(std::string(o.stock.row.product, 4), "ALT1");
  EXPECT_NE(company.capture().find("Alternative"), std::string::npos) << company.capture();
}

}  // namespace

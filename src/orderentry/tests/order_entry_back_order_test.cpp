// Completion's back orders: F6 on the offer moves the lines that could not
// be allocated to a back order; an original order gives its releasable lines
// to a part order, on F6 or before its picking list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/despatch/picking/pick_row.h"
#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

// Back orders on, a VAT matrix default code and price list L for C1.
std::string back_order_company() {
  std::string text = priced_company_text("table cevatmat.m\nrow\n  0 \"          \"\n  10 \"          \"\n  52 \"V20\"\n"
                                  "system OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n");
  const std::string off = "system OPBACKORD \"NO\"\n";
  text.replace(text.find(off), off.size(), "system OPBACKORD \"YES\"\n");
  return text;
}

std::string line_state(const opdet_rec& line) {
  char text[80];
  std::snprintf(text, sizeof text, "%s/%.0f/%.0f/%s", line.line_type, line.qty_ordered, line.qty_allocated,
                line.order_line_status);
  return text;
}

// The order's lines 1 to 5 as "n:" and their state; a back order keeps the
// line numbers of the order it came from.
std::vector<std::string> line_states(const char* number) {
  std::vector<std::string> states;
  for (int lineno = 1; lineno <= 5; ++lineno) {
    std::string key = opdet_key(number, lineno);
    opdet_rec line{};
    if (FileRead(opdet_file, 2, "D", 1, key.data(), 0, &line, 0))
      states.push_back(std::to_string(lineno) + ":" + line_state(line));
  }
  return states;
}

}  // namespace

// Line 2 orders 200 with 95 free: F6 on the offer moves its 105 still to
// come to back order 000044 (a new number: no part suffixes); the order
// keeps what is allocated, is released ("5") and names its back order, and
// its completion prompt shows its lines as they now are.
TEST(OrderEntryBackOrder, F6MovesTheShortPartToABackOrder) {
  const fixture::RunCompany company(back_order_company(), "oe-back-order");
  const std::string lines = "01\nP1<F9>\n5<F9>\n<F9>\n<F9>\n01\nP1<F9>\n200\n95<F9>\n<F9>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, header_keys + lines + "<F6>\n<ENTER>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Back order 000044 created"), std::string::npos) << run.capture;
  // The completion prompt shows the lines as they now stand: the line
  // keeps what was allocated, off back order, and the back order is named.
  const std::size_t prompt = run.capture.rfind("F1 Hold   F9 Release");
  ASSERT_NE(prompt, std::string::npos) << run.capture;
  const std::size_t from = run.capture.rfind("--- wait", prompt);
  const std::string screen = run.capture.substr(from, prompt - from);
  EXPECT_NE(screen.find("   2 01 P1                           200.00              950.00   Product one"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Back order 000044 to follow"), std::string::npos) << screen;
  bool found = false;
  const ophead_rec source = stored_header("000043", &found);
  ASSERT_TRUE(found);
  EXPECT_STREQ(source.status, "5");
  EXPECT_STREQ(source.back_order_no, "000044    ");
  const ophead_rec back = stored_header("000044", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_STREQ(back.orig_order_status, "B");
  EXPECT_STREQ(back.orig_order_no, "000043    ");
  // The part kept is no longer on back order; a comment names the back
  // order after the last line.
  EXPECT_EQ(line_states("000043"), (std::vector<std::string>{"1:P/5/5/ ", "2:P/200/95/ ", "3:C/0/0/ "}));
  EXPECT_EQ(line_states("000044"), (std::vector<std::string>{"2:P/105/0/B"}));
  EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 100.0);
}

// The order's only line orders 200 with 95 free: every line is on back
// order, but what is allocated can go now, so the offer is made and F6
// moves the 105 to come.
TEST(OrderEntryBackOrder, OfferedForALineAllocatedInPart) {
  const fixture::RunCompany company(back_order_company(), "oe-back-order-part");
  const std::string lines = "01\nP1<F9>\n200\n95<F9>\n<F9>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, header_keys + lines + "<F6>\n<ENTER>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Back order 000044 created"), std::string::npos) << run.capture;
  EXPECT_EQ(line_states("000044"), (std::vector<std::string>{"1:P/105/0/B"})) << run.capture;
}

// Without F6 the order keeps its back-ordered line and no back order is
// made.
TEST(OrderEntryBackOrder, F1KeepsTheOrderWhole) {
  const fixture::RunCompany company(back_order_company(), "oe-back-order-none");
  const std::string lines = "01\nP1<F9>\n200\n95<F9>\n<F9>\n<F9>\n01\nP1<F9>\n5<F9>\n<F9>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, header_keys + lines + "<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  bool found = false;
  EXPECT_STREQ(stored_header("000043", &found).status, "4");
  stored_header("000044", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(line_states("000043"), (std::vector<std::string>{"1:P/200/95/B", "2:P/5/5/ "})) << run.capture;
}

// Order 000060 at "4", released only when complete (partial release "D"):
// line 1 orders 200 with 95 allocated, line 2 is allocated in full.
const std::string complete_only_order = R"(
table slcustp.m
table opheadp.m
table opdetp.m
table ophead.m
)" + entered_order_row("000060", "4") + R"(table opdet.m
row
  order_no "000060"
  lineno "   1"
  16 "P"
  18 "01"
  22 "P1"
  78 "B"
  202 200.0
  210 95.0
  507 200.0
  515 95.0
row
  order_no "000060"
  lineno "   2"
  16 "P"
  18 "01"
  22 "P1"
  78 " "
  202 5.0
  210 5.0
  507 5.0
  515 5.0
)";

// Under DA0683 an order released only when complete is not offered the
// back order on "list_5": F6 is labelled "F6_force" on the line form and one
// key decides, F6 making the back order at once and F1 keeping the order.
TEST(OrderEntryBackOrder, CompleteOnlyOrderForcedWithF6) {
  const struct {
    const char* key;
    bool made;
  } cases[] = {{"<F6>\n<ENTER>\n", true}, {"<F1>\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::string text = back_order_company();
    text.replace(text.find(no_orders), std::strlen(no_orders), complete_only_order);
    const std::string off = "system OPPARTREL \"NO\"\n";
    text.replace(text.find(off), off.size(), "system OPPARTREL \"YES\"\n");
    const fixture::RunCompany company(text, "oe-back-order-forced", {"DA0683"});
    char header_row[14] = {};
    std::memcpy(header_row, "000060    ", 10);
    header_row[12] = 'D';
    ASSERT_EQ(FileWrite(179, 2, header_row, 0), 1);
    FileCloseAll();
    const fixture::ProgramRun run =
        order_entry(company, std::string("000060<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n") + c.key + "<F9>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_NE(run.capture.find("F6 Back order now"), std::string::npos) << run.capture;
    EXPECT_EQ(run.capture.find("F6 Create back order"), std::string::npos) << run.capture;
    bool found = false;
    stored_header("000043", &found);
    EXPECT_EQ(found, c.made) << run.capture;
    EXPECT_EQ(line_states("000060").front(), c.made ? "1:P/200/95/ " : "1:P/200/95/B") << run.capture;
  }
}

// Original order 000060 at "4": line 1 is allocated, line 2 waits on back
// order; each is its own original line, in no section.
const std::string original_order = R"(
system WORKDD "work/"
table ophead.m
)" + entered_order_row("000060", "4") + R"(table opdet.m
row
  order_no "000060"
  lineno "   1"
  16 "P"
  18 "01"
  22 "P1"
  78 " "
  202 4.0
  210 4.0
  507 4.0
  515 4.0
row
  order_no "000060"
  lineno "   2"
  16 "P"
  18 "01"
  22 "P1"
  78 "B"
  202 5.0
  507 5.0
table oporigx.m
row
  0 "000060       1"
  16 "000060       1"
  32 "000060              "
row
  0 "000060       2"
  16 "000060       2"
  32 "000060              "
table opsect.m
)";

// F6 on "oo_list_5" splits the allocated line off into a part order; the
// original order keeps the back-ordered line and goes on at "4".
TEST(OrderEntryBackOrder, OriginalOrderGivesItsAllocatedLineToAPartOrder) {
  std::string text = back_order_company();
  text.replace(text.find(no_orders), std::strlen(no_orders), original_order);
  const fixture::RunCompany company(text, "oe-back-order-original", {"DA0282"});
  const fixture::ProgramRun run =
      order_entry(company, "000060<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F6>\n<ENTER>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Part order 000043 created for despatch"), std::string::npos) << run.capture;
  EXPECT_EQ(line_states("000060"), (std::vector<std::string>{"2:P/5/0/B"})) << run.capture;
  EXPECT_EQ(line_states("000043"), (std::vector<std::string>{"1:P/4/4/ "})) << run.capture;
  bool found = false;
  const ophead_rec source = stored_header("000060", &found);
  EXPECT_STREQ(source.status, "4");
  EXPECT_STREQ(source.back_order_no, "000043    ");
  const ophead_rec part = stored_header("000043", &found);
  ASSERT_TRUE(found);
  EXPECT_STREQ(part.status, "5");
  EXPECT_STREQ(part.orig_order_no, "000060    ");
}

// Original order 000060 released with F10 under instant despatch: its
// allocated line first goes to part order 000043, whose picking list is
// printed.
TEST(OrderEntryBackOrder, OriginalOrderPrintsThePartOrderMadeForItsPickingList) {
  std::string orders = original_order;
  const std::string waiting = "  status \"4\"\n";
  orders.replace(orders.find(waiting), waiting.size(), "  status \"5\"\n");
  orders.erase(orders.find("row\n  order_no \"000060\"\n  lineno \"   2\""), std::string::npos);
  orders += "table oporigx.m\nrow\n  0 \"000060       1\"\n  16 \"000060       1\"\n  32 \"000060              \"\n"
            "table opsect.m\ntable opserv.m\nsystem OPLASTPNO \"000041\"\n";
  std::string text = back_order_company();
  text.replace(text.find(no_orders), std::strlen(no_orders), orders);
  const std::string off = "system OPINSTDN \"NO\"\n";
  text.replace(text.find(off), off.size(), "system OPINSTDN \"YES\"\n");
  const fixture::RunCompany company(text, "oe-back-order-picking", {"DA0282"});
  const fixture::ProgramRun run = order_entry(
      company, "000060<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F10>\n<ENTER>\n<F9>\nd\nn\nn<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Part order 000043 created for despatch"), std::string::npos) << run.capture;
  EXPECT_EQ(line_states("000043"), (std::vector<std::string>{"1:P/4/4/ "})) << run.capture;
  EXPECT_TRUE(line_states("000060").empty());
  bool found = false;
  EXPECT_STREQ(stored_header("000060", &found).back_order_no, "000043    ");
  const std::vector<oppick_rec> picked = fixture::rows_of<oppick_rec>(company.file("op/oppick.m"));
  ASSERT_EQ(picked.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(picked[0].line_ref, 6), "000043");
}

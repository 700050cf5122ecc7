// The order-number stage of order entry: the back-order suffix and number
// length limits, the next suitable order of an empty number, and the
// admission of existing orders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/forms.h"
#include "src/orderentry/frame/order_entry_run.h"
#include "src/orderentry/frame/order_selection.h"
#include "src/orderentry/header/order_header_write.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/core/run/paths.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Orders of the pick-confirmation search: held, awaiting despatch, with a
// despatched line, ready; and an order not at "6" after it.
const char* const pick_orders = R"(
table ophead.m
row
  order_no "000001"
  status "6"
  hold_indicator "H"
row
  order_no "000002"
  status "5"
row
  order_no "000003"
  status "6"
row
  order_no "000004"
  status "6"
row
  order_no "000005"
  status "7"
table opdet.m
row
  order_no "000003"
  lineno "   1"
  16 "P"
  78 "D"
row
  order_no "000004"
  lineno "   1"
  16 "P"
  78 " "
)";

struct Selection {
  order_entry_run run;
  selected_order order;
  explicit Selection(const char* parameter) {
    run.mode = order_entry_mode_of(parameter);
    order_entry_settings(&run);
    openform("main_1");
  }
  order_selection select() { return select_order(&run, &order); }
};

}  // namespace

TEST(OrderEntryRun, BackOrderSuffixWidthAndNumberLength) {
  const struct {
    int limit, width;
  } widths[] = {{-5, 2}, {0, 0}, {1, 2}, {9, 2}, {10, 3}, {99, 3}, {150, 3}};
  for (const auto& w : widths) EXPECT_EQ(back_order_suffix_width(w.limit), w.width) << w.limit;
  const struct {
    int setting, length;
  } lengths[] = {{0, 10}, {1, 1}, {7, 7}, {10, 10}, {11, 10}, {-1, 10}};
  for (const auto& l : lengths) EXPECT_EQ(max_order_number_length(l.setting), l.length) << l.setting;
}

TEST(OrderEntryRun, OnlyExactParameters) {
  for (const char* parameter : {"s", "SQ", "q", " ", "PP"}) EXPECT_EQ(order_entry_mode_of(parameter), nullptr);
  EXPECT_EQ(order_entry_mode_of("")->program_mode, 'O');
  EXPECT_EQ(order_entry_mode_of("S")->word, 0x22u);
  EXPECT_EQ(order_entry_mode_of("Q")->word, 0x42u);
  EXPECT_EQ(order_entry_mode_of("P")->word, 0x92u);
  EXPECT_EQ(order_entry_mode_of("P")->program_mode, 'Z');
}

TEST(OrderSelection, PickConfirmationSkipsOrdersNotReady) {
  // An empty number finds 000004; the next search from it reaches the end
  // and the prompt is shown again, where F1 ends.
  fixture::RunCompany company(pick_orders, "select-pick", {}, "<F9>\n<F9>\n<F1>\n");
  Selection s("P");
  EXPECT_EQ(s.select(), order_selection::amendment);
  EXPECT_STREQ(s.order.number, "000004    ");
  EXPECT_EQ(s.select(), order_selection::end_run);
}

// A header that cannot be read stops the search with its status: it is no
// end of the orders (the search once ended there and found nothing).
TEST(OrderSelection, AnUnreadableHeaderIsNoEndOfTheOrders) {
  fixture::RunCompany company(pick_orders, "select-unreadable", {}, "<F9>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("op/ophead.m"), "WHERE k1 = CAST('000003    ' AS BLOB)"), 1);
  Selection s("P");
  EXPECT_EQ(s.select(), order_selection::end_run);
  EXPECT_NE(company.capture().find("Unexpected status -9"), std::string::npos) << company.capture();
}

TEST(OrderSelection, LookUpPutsTheChosenOrderIntoThePrompt) {
  // F2, the by-number sequence: pick confirmation offers 000004 alone; F9
  // there fills the prompt and F9 takes it. F1 in the window leaves the
  // prompt as it was.
  const struct {
    const char* keys;
    order_selection result;
    const char* number;
  } cases[] = {{"<F2>\n<F9>\n<F9>\n<F9>\n", order_selection::amendment, "000004    "},
               {"<F2>\n<F9>\n<F1>\n<F1>\n", order_selection::end_run, ""}};
  for (const auto& c : cases) {
    fixture::RunCompany company(pick_orders, "select-lookup", {}, c.keys);
    Selection s("P");
    std::snprintf(order_program_mode, sizeof order_program_mode, "%c", s.run.mode->program_mode);
    EXPECT_EQ(s.select(), c.result) << c.keys;
    EXPECT_STREQ(s.order.number, c.number) << c.keys;
    EXPECT_NE(company.capture().find("000004"), std::string::npos) << c.keys;
    EXPECT_EQ(company.capture().find("000003"), std::string::npos) << c.keys;
  }
  std::snprintf(order_program_mode, sizeof order_program_mode, "O");
}

TEST(OrderSelection, NewNumbersLongerThanTheBackOrderSuffixAllows) {
  const struct {
    const char* override_key;
    const char* number;
    order_selection result;
  } cases[] = {
      {"NO", "ABCDEFGH", order_selection::end_run},
      {"NO", "ABCDEFG", order_selection::new_order},
      {"YES", "ABCDEFGH", order_selection::new_order},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.override_key) + " " + c.number);
    fixture::RunCompany company(std::string("system OPBACKORD \"YES\"\nsystem OPBKORDLIM \"12\"\n"
                                            "system OPBCKOVRDE \"") +
                                    c.override_key + "\"\ntable ophead.m\n",
                                "select-suffix", {}, std::string(c.number) + "<F9>\n<ENTER>\n<F1>\n");
    Selection s("");
    EXPECT_EQ(s.select(), c.result);
    EXPECT_EQ(company.capture().find("too long for a back-order number") != std::string::npos,
              c.result == order_selection::end_run)
        << company.capture();
  }
}

TEST(OrderSelection, OriginalOrdersDespatchedAreViewOnly) {
  fixture::RunCompany company("table ophead.m\nrow\n  order_no \"000011\"\n  status \"7\"\n", "select-view",
                              std::vector<std::string>{"DA0282"}, "000011<F9>\n");
  Selection s("");
  EXPECT_EQ(s.select(), order_selection::amendment);
  EXPECT_TRUE(s.order.view_only);
}

TEST(OrderSelection, NewNumbersLongerThanTheMaximumAskForAnOverride) {
  // Transport planning limits new sales-order numbers to "OPMAXORDLN".
  const struct {
    const char* keys;
    order_selection result;
  } cases[] = {{"ABCDEF<F9>\n<F9>\n", order_selection::new_order}, {"ABCDEF<F9>\n<F1>\n<F1>\n", order_selection::end_run}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fixture::RunCompany company("system OPMAXORDLN \"5\"\ntable ophead.m\n", "select-max",
                                std::vector<std::string>{"DA0746", "DA0820"}, c.keys);
    Selection s("");
    EXPECT_EQ(s.select(), c.result);
    EXPECT_NE(company.capture().find("The order number is longer than 5 characters"), std::string::npos)
        << company.capture();
  }
}

TEST(OrderSelection, APartOrderNumberStandsForItsOriginalOrder) {
  fixture::RunCompany company(R"(
table ophead.m
row
  order_no "ORD1"
  status "5"
row
  order_no "ORD1/1"
  status "5"
table oporigx.m
row
  0 "ORD1/1       1"
  16 "ORD1         1"
  32 "ORD1                "
)",
                              "select-original", std::vector<std::string>{"DA0282"}, "ORD1/1<F9>\n<ENTER>\n");
  Selection s("");
  EXPECT_EQ(s.select(), order_selection::amendment);
  EXPECT_STREQ(s.order.number, "ORD1      ");
  EXPECT_STREQ(s.order.header.order_no, "ORD1      ");
  EXPECT_TRUE(s.order.original_order);
  EXPECT_NE(company.capture().find("Order ORD1/1 is a part of an original order"), std::string::npos)
      << company.capture();
}

TEST(OrderSelection, TheCreditNotePrefixesAreUpperCaseOnly) {
  // "cn123" is an ordinary new number; "CN123" is refused before any read.
  fixture::RunCompany company("table ophead.m\n", "select-cn", {}, "CN123<F9>\n<ENTER>\ncn123<F9>\n");
  Selection s("");
  EXPECT_EQ(s.select(), order_selection::new_order);
  EXPECT_STREQ(s.order.number, "cn123     ");
  EXPECT_NE(company.capture().find("Order numbers beginning CN belong to credit notes"), std::string::npos);
}

TEST(OrderSelection, AnOrderWhoseLegalPaperRowIsHeldIsRefused) {
  // Another user holds the order's legal-paper row: the order is refused as
  // locked and left free; once the row is free the order is taken.
  const char* const tables = R"(
system LEGALPAPER "INVOICE"
table ophead.m
row
  order_no "000011"
  status "5"
table opheadl.m
row
  order_no "000011"
)";
  fixture::RunCompany company(tables, "select-lp-held", {}, "000011<F9>\n<ENTER>\n<F1>\n000011<F9>\n");
  fixture::while_row_held_elsewhere(buildpath("OPFILESDD", "opheadl.m"), "000011    ", [&] {
    Selection s("");
    EXPECT_EQ(s.select(), order_selection::end_run);
    EXPECT_NE(company.capture().find("Order 000011     is in use by another user"), std::string::npos)
        << company.capture();
  });
  Selection s("");
  EXPECT_EQ(s.select(), order_selection::amendment);
  EXPECT_STREQ(s.order.header.order_no, "000011    ");
}

TEST(OrderSelection, TheOrderTakenAgainWaitsForItsHeaderAndLegalPaperRow) {
  // Taking the order again (after the header forms, the lines, a commit)
  // waits while another user holds its header or its legal-paper row: a run
  // without operator gives up at the bound, and takes the order once the
  // other user lets go.
  const char* const tables = R"(
system LEGALPAPER "INVOICE"
table ophead.m
row
  order_no "000011"
  status "5"
table opheadl.m
row
  order_no "000011"
)";
  ASSERT_FALSE(run_attended());
  for (const char* table : {"ophead.m", "opheadl.m"}) {
    SCOPED_TRACE(table);
    fixture::RunCompany company(tables, std::string("lock-again-") + table);
    order_entry_mode mode{};
    mode.program_mode = 'O';
    order_entry_run run{};
    run.mode = &mode;
    order_cycle_settings settings{};
    selected_order order{};
    std::snprintf(order.number, sizeof order.number, "%-10.10s", "000011");
    order_cycle c{};
    c.run = &run;
    c.settings = &settings;
    c.order = &order;
    const std::string path = buildpath("OPFILESDD", table);
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    int status = 0;
    fixture::while_row_held_elsewhere(path, "000011    ", [&] { status = lock_order_header(&c); });
    EXPECT_EQ(status, dbstatus::locked);
    release_order_locks();
    setenv("CYCLOR_LOCKWAIT", "5", 1);
    fixture::while_row_held_for(path, "000011    ", 300, [&] { status = lock_order_header(&c); });
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_EQ(status, dbstatus::ok);
    EXPECT_STREQ(c.order->header.order_no, "000011    ");
    release_order_locks();
  }
}

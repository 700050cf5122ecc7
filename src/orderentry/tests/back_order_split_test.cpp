// Plain order numbers, the status and hold texts of order entry and the
// back order split off an order's back-ordered lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/screen/forms.h"
#include "platform/screen/vscreen.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/back_order_split.h"
#include "src/orderentry/plain_order_numbers.h"
#include "tools/run_company.h"

namespace {

// Gives every order status 5, which the split later reports as its status number. The text ends
// with a newline so that another table can follow directly.
std::string header_rows(const std::vector<std::string>& orders) {
  std::string text = "table ophead.m\n";
  for (const std::string& order : orders) text += "row\n  order_no \"" + order + "\"\n  status \"5\"\n";
  return text;
}

// Line n of an order: type, status, ordered, allocated and net price.
std::string line_row(const char* order, int n, const char* type, const char* status, double ordered,
                     double allocated, double price) {
  char text[400];
  // The numbers before the values are column offsets in the row. The last column is the line
  // value, worked out as ordered times price: 5 at 10 gives 50. The text ends inside the row, so a
  // caller can append further columns to the same line, as the discount test does.
  std::snprintf(text, sizeof text,
                "row\n  order_no \"%s\"\n  lineno \"%4d\"\n  16 \"%s\"\n  78 \"%s\"\n  202 %.1f\n  210 %.1f\n"
                "  234 %.1f\n  250 %.1f\n",
                order, n, type, status, ordered, allocated, price, ordered * price);
  return text;
}

ophead_rec back_order_split_read_header(const char* order) {
  ophead_rec header{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order);
  // A missing order is reported by an empty order number, so callers test its first character
  // instead of a return code.
  if (ARead(FileHandle(ophead_file, 1), 1, key, 1, 0, &header, sizeof header) < 0) header.order_no[0] = '\0';
  return header;
}

opdet_rec back_order_split_read_line(const char* order, int n) {
  opdet_rec line{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4d", order, n);
  // '-' marks a line that is not on file. No fixture line uses it as a type, so the tests read it
  // as "the line is gone".
  if (ARead(FileHandle(opdet_file, 1), 1, key, 1, 0, &line, sizeof line) < 0) line.line_type[0] = '-';
  return line;
}

// The text for status number n stands at position n: 1 to 9 for the digits, then 10 for S and 11
// for Q.
order_status_texts texts = {"1", "2", "3", "4", "Awaiting despatch", "6", "7", "8", "9", "Standard", "Quotation"};

// The split of the order's header as it stands, with the limit and cutting switch.
back_order_split_result split(const char* order, int limit, int cut = 0) {
  // The header is a local copy. What the split leaves in it for the caller to store, such as the
  // remaining discount, is dropped here; tests that need it call split_back_order themselves.
  ophead_rec header = back_order_split_read_header(order);
  EXPECT_NE(header.order_no[0], '\0') << order;
  opdet_rec line{};
  char flag[2] = "";
  back_order_split_result out;
  split_back_order(&header, &line, flag, header.order_no, texts, FileHandle(ophead_file, 2),
                   FileHandle(opdet_file, 2), cut, limit, 0, 2, &out);
  return out;
}

std::string last_order() { return trimmed_right(syskey("OPLASTORD", syskey_quiet, nullptr, nullptr)); }

}  // namespace

// After 999999 the series starts again at 000001, which is in use, so 000002 is given. The second
// series stands at "12": 000013 is taken and 000014 follows, filled to six digits. Each type has a
// series of its own, and a missing one gives -1 and a message.
TEST(PlainOrderNumbers, TheSeriesWrapsAndPassesOverNumbersInUse) {
  fixture::RunCompany company("system OPLASTORD \"999999\"\nsystem OPLASTSORD \"12\"\n" +
                                  header_rows({"000001", "000013"}),
                              "plain-numbers", {}, "<ENTER>\n");
  char number[11] = "";
  EXPECT_EQ(next_plain_order_number(FileHandle(ophead_file, 1), "O", number), 0);
  EXPECT_STREQ(number, "000002    ");
  // The number handed out is also stored as the last one used, padded to ten, so the next call
  // goes on from it.
  EXPECT_EQ(syskey("OPLASTORD", syskey_quiet, nullptr, nullptr), std::string("000002    "));
  EXPECT_EQ(next_plain_order_number(FileHandle(ophead_file, 1), "S", number), 0);
  EXPECT_STREQ(number, "000014    ");
  EXPECT_EQ(next_plain_order_number(FileHandle(ophead_file, 1), "Q", number), -1);
  EXPECT_NE(company.capture().find("The quotation number series OPLASTQUOT is missing"), std::string::npos);
}

TEST(BackOrderSplit, TheBackOrderNumber) {
  // No order has lines here, so only the numbering is under test. The cases share this one company
  // and run in order: each back order made stays on file and counts as in use for the cases after
  // it.
  fixture::RunCompany company("system OPLASTORD \"000500\"\n" +
                                  header_rows({"12345/1", "12345/9", "12345", "12345/2", "12346/1", "12346/3",
                                               "123456789", "N2345678/9"}) +
                                  "table opdet.m\n",
                              "back-order-numbers", {},
                              "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  const struct {
    const char* order;
    // The limit is the highest suffix allowed. A cut of -1 lets the last character of the number
    // go to make room: 123456789 with "/1" would need eleven characters, while 12345678/1 fits the
    // ten.
    int limit, cut;
    int result;
    const char* back_order;
  } cases[] = {
      {"12345/1", 9, 0, 0, "12345/3"},      // 12345/2 is in use
      {"12345/9", 9, 0, 0, "000501"},       // at the limit: a plain number
      {"12346/1", 9, 0, 0, "12346/2"},
      {"12345", 9, 0, 0, "12345/1"},
      {"123456789", 9, 0, -1, ""},          // no room for a suffix
      {"123456789", 9, -1, 0, "12345678/1"},
      {"N2345678/9", 20, 0, -1, ""},        // N2345678/10 does not fit
      {"12346/3", 0, 0, 0, "000502"},       // limit 0: never a suffix
  };
  for (const auto& c : cases) {
    const back_order_split_result out = split(c.order, c.limit, c.cut);
    EXPECT_EQ(out.result, c.result) << c.order;
    // A refused split has no back order to look for, so the header is read only after a success.
    if (c.result == 0) {
      EXPECT_NE(back_order_split_read_header(c.back_order).order_no[0], '\0') << c.order << " " << c.back_order;
    }
  }
  // Two cases fell back to the plain series, taking 000501 and 000502. The suffixed and refused
  // cases left it alone.
  EXPECT_EQ(last_order(), "000502");
  EXPECT_NE(company.capture().find("The order number is too long"), std::string::npos);
}

TEST(BackOrderSplit, NoPlainNumberLeftRefusesTheSplit) {
  // The company has no OPLASTORD row, and the limit of 0 below rules out a suffix, so no number
  // can be found at all.
  fixture::RunCompany company(header_rows({"000100"}) + "table opdet.m\n" + line_row("000100", 1, "P", "B", 5, 0, 10),
                              "back-order-no-series", {}, "<ENTER>\n<ENTER>\n");
  EXPECT_EQ(split("000100", 0).result, -1);
  EXPECT_NE(company.capture().find("The number series OPLASTORD has no further number"), std::string::npos);
  EXPECT_EQ(back_order_split_read_line("000100", 1).order_line_status[0], 'B') << "the line stays where it was";
}

// A split refused after a part number in use gives the buffer back as it
// came: the order's own number and hold flag, ready for the caller to store.
TEST(BackOrderSplit, ARefusedSplitLeavesTheHeaderBufferAsItCame) {
  fixture::RunCompany company(header_rows({"12345/1", "12345/2"}) + "table opdet.m\n" +
                                  line_row("12345/1", 1, "P", "B", 5, 0, 10),
                              "back-order-refused", {}, "<ENTER>\n<ENTER>\n");
  ophead_rec header = back_order_split_read_header("12345/1");
  // Set in the buffer only, not on file. The stored order lacks both flags, so the checks below
  // can tell a restored buffer from one read again, and see whether anything was written.
  header.hold_indicator[0] = 'H';
  header.ack_sent_indicator[0] = 'A';
  opdet_rec line{};
  char flag[2] = "";
  back_order_split_result out;
  // 12345/2 is in use and the limit is reached; no series gives a plain number.
  split_back_order(&header, &line, flag, header.order_no, texts, FileHandle(ophead_file, 2),
                   FileHandle(opdet_file, 2), 0, 2, 0, 2, &out);
  EXPECT_EQ(out.result, -1);
  // Exactly ten characters are compared, padding included. The split was given this same field as
  // its order number, so it has to be put back in full.
  EXPECT_EQ(std::string(header.order_no, 10), "12345/1   ");
  EXPECT_EQ(header.hold_indicator[0], 'H');
  EXPECT_EQ(header.ack_sent_indicator[0], 'A');
  EXPECT_NE(back_order_split_read_header("12345/1").hold_indicator[0], 'H') << "nothing stored";
  EXPECT_EQ(back_order_split_read_line("12345/1", 1).order_line_status[0], 'B');
  EXPECT_NE(company.capture().find("The number series OPLASTORD has no further number"), std::string::npos);
}

TEST(BackOrderSplit, TheBackOrderedLinesMoveAndTheDiscountIsShared) {
  std::string text = "system OPLASTORD \"000500\"\n" + header_rows({"000100"}) + "table opdet.m\n" +
                     // moves whole; the walk ends on its copy on the back order, whose
                     // columns must not reach the comment line
                     line_row("000100", 1, "P", "B", 5, 0, 10) + "  507 5.0\n  539 10.0\n  732 \"B   1\"\n" +
                     line_row("000100", 2, "P", "B", 5, 2, 10) +  // 2 stay, 3 move
                     line_row("000100", 3, "P", " ", 4, 4, 5) +   // stays
                     line_row("000100", 4, "C", " ", 0, 0, 0);    // a comment stays
  fixture::RunCompany company(text, "back-order-lines", {}, "<ENTER>\n");
  ophead_rec header = back_order_split_read_header("000100");
  // The discount is set in the buffer alone, so the split must take it from there and not from the
  // stored header.
  header.order_discount = -12;
  opdet_rec line{};
  char flag[2] = "";
  back_order_split_result out;
  // The header's own number field, as callers pass it: the split takes it
  // over for the back order's number while it works.
  split_back_order(&header, &line, flag, header.order_no, texts, FileHandle(ophead_file, 2),
                   FileHandle(opdet_file, 2), 0, 9, 0, 2, &out);
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.last_line, 4);
  EXPECT_DOUBLE_EQ(out.all_value, 120);
  EXPECT_DOUBLE_EQ(out.moved_value, 80);
  // The discount is shared by value: -12 times 80 / 120 is -8 for the back order, which leaves -4
  // on the order.
  EXPECT_DOUBLE_EQ(out.back_discount, -8);
  EXPECT_DOUBLE_EQ(header.order_discount, -4) << "the order keeps the rest, in the buffer for the caller";
  EXPECT_EQ(out.status_number, 5);

  EXPECT_EQ(back_order_split_read_line("000100", 1).line_type[0], '-') << "nothing allocated: the line left the order";
  EXPECT_DOUBLE_EQ(back_order_split_read_line("000100", 2).qty_ordered, 2) << "the order keeps only the allocated part";
  EXPECT_DOUBLE_EQ(back_order_split_read_line("000100", 2).value, 20);
  EXPECT_EQ(back_order_split_read_line("000100", 2).order_line_status[0], ' ');
  EXPECT_DOUBLE_EQ(back_order_split_read_line("000100", 3).value, 20);
  EXPECT_EQ(back_order_split_read_line("000100", 4).line_type[0], 'C');
  const opdet_rec comment = back_order_split_read_line("000100", 5);
  EXPECT_EQ(comment.line_type[0], 'C');
  EXPECT_EQ(std::string(comment.warehouse, 2), "di");
  EXPECT_EQ(trimmed_right(comment.description2), "Back order 000100/1 to follow");
  EXPECT_DOUBLE_EQ(comment.unit_qty_ordered, 0);
  EXPECT_DOUBLE_EQ(comment.unit_net_price, 0);
  EXPECT_TRUE(blank_text(comment.bundle_link, 5)) << "the comment is no bundle component";

  EXPECT_DOUBLE_EQ(back_order_split_read_line("000100/1", 1).qty_ordered, 5);
  EXPECT_DOUBLE_EQ(back_order_split_read_line("000100/1", 1).value, 50);
  EXPECT_DOUBLE_EQ(back_order_split_read_line("000100/1", 2).qty_ordered, 3);
  EXPECT_DOUBLE_EQ(back_order_split_read_line("000100/1", 2).qty_allocated, 0);
  EXPECT_EQ(back_order_split_read_line("000100/1", 2).order_line_status[0], 'B');
  EXPECT_EQ(back_order_split_read_line("000100/1", 3).line_type[0], '-');
  EXPECT_EQ(back_order_split_read_line("000100/1", 4).line_type[0], '-') << "comments move only when asked";
  // The back order's share is already stored, unlike the order's own -4, which is still only in
  // the caller's buffer.
  EXPECT_DOUBLE_EQ(back_order_split_read_header("000100/1").order_discount, -8);
  EXPECT_NE(company.capture().find("Back order 000100/1 created"), std::string::npos);
}

// A line keeps its extension rows through the split: the customer order
// number of a line that moves whole, and of one that leaves its allocated
// part behind, stands on both orders' lines afterwards.
TEST(BackOrderSplit, MovedLinesKeepTheirExtensionRows) {
  // Passed to FXSelect so that the reads and writes below work with this one extension table,
  // where the header tests pass -1.
  constexpr int customer_order_table = 196;  // opdetco.m
  const std::string text = "system OPLASTORD \"000500\"\n" + header_rows({"000100"}) + "table opdet.m\n" +
                           line_row("000100", 1, "P", "B", 5, 0, 10) +  // moves whole
                           line_row("000100", 2, "P", "B", 5, 2, 10) +  // 2 stay, 3 move
                           "table opdetco.m\n";
  fixture::RunCompany company(text, "back-order-extensions", {"DA0408"}, "<ENTER>\n");
  // Returns a std::string so that each use has its own key, with storage that the read call can be
  // given as writable.
  const auto line_key = [](const char* order, int n) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s%4d", order, n);
    return std::string(key);
  };
  for (const auto& [n, number] : {std::pair<int, const char*>{1, "CUSTPO-77"}, {2, "CUSTPO-78"}}) {
    // Both lines get a different customer order number, so a mix-up between them during the split
    // would be seen.
    std::string key = line_key("000100", n);
    opdet_rec row{};
    opdet_xstruct extension{};
    FXSelect(opdet_file, customer_order_table);
    ASSERT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key.data(), 1, &row, &extension, 0, 0, sizeof extension));
    std::snprintf(extension.customer_order_no, sizeof extension.customer_order_no, "%s", number);
    FXSelect(opdet_file, customer_order_table);
    ASSERT_TRUE(FileRewritex(opdet_file, 2, -1, &row, &extension, key.c_str(), 0, sizeof extension));
    // The lock taken by the read is released before the split works on the same lines through
    // handle 2.
    FileUnlock(opdet_file, 2);
  }
  const auto customer_order = [&](const char* order, int n) {
    std::string key = line_key(order, n);
    opdet_rec row{};
    opdet_xstruct extension{};
    FXSelect(opdet_file, customer_order_table);
    // "-" stands for a line that is not there, as in the plain line reader. It is built as a
    // std::string because both returns of the lambda must have the same type.
    if (!FileReadx(opdet_file, 1, -1, "D", 1, key.data(), 0, &row, &extension, 0, 0, sizeof extension))
      return std::string("-");
    return trimmed_right(extension.customer_order_no);
  };
  ophead_rec header = back_order_split_read_header("000100");
  opdet_rec line{};
  char flag[2] = "";
  back_order_split_result out;
  // Here the order number is passed as separate text, where the other tests pass the header's own
  // field, so both ways of calling are covered.
  split_back_order(&header, &line, flag, "000100", texts, FileHandle(ophead_file, 2), FileHandle(opdet_file, 2), 0,
                   9, 0, 2, &out);
  // Stops the test on a refusal, since the checks below only mean something once the lines have
  // moved.
  ASSERT_EQ(out.result, 0);
  EXPECT_EQ(customer_order("000100", 1), "-") << "the line left the order";
  EXPECT_EQ(customer_order("000100", 2), "CUSTPO-78");
  EXPECT_EQ(customer_order("000100/1", 1), "CUSTPO-77");
  EXPECT_EQ(customer_order("000100/1", 2), "CUSTPO-78");
}

TEST(OrderStatusHold, TheCallersTextByStatusNumber) {
  fixture::RunCompany company("", "status-and-hold");
  // The texts are drawn on this form, so it must be open before the first case and is closed only
  // after the last.
  openform("main");
  const struct {
    const char* status;
    const char* hold;
    int number;
    const char* text;
  } cases[] = {{"5", "H", 5, "Awaiting despatch"}, {"S", " ", 10, "Standard"}, {"Q", "", 11, "Quotation"}};
  // The order of the cases matters. All draw on the same screen and the held one comes first, so
  // the later two also show that its hold text is removed again.
  for (const auto& c : cases) {
    ophead_rec header{};
    std::snprintf(header.status, sizeof header.status, "%s", c.status);
    std::snprintf(header.hold_indicator, sizeof header.hold_indicator, "%s", c.hold);
    int number = 0;
    show_status_and_hold(&header, texts, &number);
    EXPECT_EQ(number, c.number) << c.status;
    const std::string line = vscreen().compose().at(13);
    // The status text fills columns 1 to 36 and must stand there alone. The hold text is looked
    // for in the whole row, and in the held case it has to lie outside these columns or this
    // comparison would fail.
    EXPECT_EQ(trimmed_right(line.substr(1, 36)), c.text) << c.status;
    // Only 'H' counts as held; a space and an empty flag both leave the hold text off.
    EXPECT_EQ(line.find("Order held") != std::string::npos, c.hold[0] == 'H') << c.status;
  }
  closform("main");
}

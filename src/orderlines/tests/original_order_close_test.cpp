// Closing an order whose last cross-referenced line or last line is gone,
// closing an original order once its parts are invoiced, and reading a
// header that must be there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/audit/header_audit_tables.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_close.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_status.h"
#include "src/orderlines/tests/original_orders.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// Order numbers are stored padded to ten, so the key is padded the same way. '-' means that there
// is no such header, and none of the tests expects it as a status.
char stored_status(const char* order) {
  ophead_rec header{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10s", order);
  return FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0) ? header.status[0] : '-';
}

// The first read uses mode 4 and the later ones mode 2, stepping through the table until a read
// answers below 0. One buffer serves all the reads, and push_back copies it before the next read
// overwrites it.
std::vector<opaud_rec> audit_rows(const fixture::RunCompany& company) {
  std::vector<opaud_rec> rows;
  const int handle = dbi_open((company.path() + "/op/opaud.m").c_str(), 0, 0, 0);
  opaud_rec row{};
  for (int mode = 4; dbi_read(handle, mode, nullptr, 1, 0, &row, sizeof row) >= 0; mode = 2) rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

}  // namespace

// ORD1/1 stays open while its cross-reference row exists and goes to '9' when that row is deleted.
// The original order ORD1 keeps its '5'. The opaudd row with amend_flag "Y" on the status column
// is what has the change audited.
TEST(OriginalOrderClose, AnOrderClosesWhenItsLastLinkIsGone) {
  fixture::RunCompany company(original_orders('5', '5') +
                                  "table opaudd.m\nrow\ntable_name \"sop_order_header\"\ncolumn_name \"status\"\n"
                                  "amend_flag \"Y\"\ntable opaud.m\ntable opaudr.m\n",
                              "oo_close", {"DA0282"});
  const int headers = FileHandle(ophead_file, 2);
  const int links = FileHandle(oporigx_file, 2);
  EXPECT_EQ(orig_order_close(headers, links, "ORD1/1       1"), 0);
  EXPECT_EQ(stored_status("ORD1/1"), '5');
  ASSERT_EQ(origx_delete(links, "ORD1/1       1"), -1);
  EXPECT_EQ(orig_order_close(headers, links, "ORD1/1       1"), -1);
  EXPECT_EQ(stored_status("ORD1/1"), '9');
  EXPECT_EQ(stored_status("ORD1"), '5');
  const auto audit = audit_rows(company);
  // Exactly one row also shows that the first call, which closed nothing, wrote no audit. The
  // ASSERT guards the use of audit[0] below.
  ASSERT_EQ(audit.size(), 1u) << "the closing is audited";
  EXPECT_STREQ(audit[0].event, "A");
  EXPECT_EQ(std::string(audit[0].order_no, 10), "ORD1/1    ");
  EXPECT_STREQ(audit[0].text_value, "9");
}

// A table that cannot be read is never "no line left": the order stays open
// (its status as it was) and the transaction that asked is failed, so that
// it cannot commit either.
TEST(OriginalOrderClose, AnUnreadableTableNeverClosesAnOrder) {
  // Each close function returns the status its order is left with, whether stored in the header or
  // handed back through a pointer, so one loop can check both against '9'. The lambdas capture
  // nothing, which is what lets them convert to plain function pointers.
  const struct {
    const char* name;
    const char* spoiled;  // the table file made unreadable
    char (*close)();      // the status the order is left with
  } cases[] = {
      {"the last cross reference", "op/oporigx.m",
       [] {
         // The answer 1 stands apart from 0, a line is left, and -1, the order was closed.
         EXPECT_EQ(orig_order_close(FileHandle(ophead_file, 2), FileHandle(oporigx_file, 2), "ORD1/1"), 1);
         return stored_status("ORD1/1");
       }},
      {"the status after a despatch", "op/opdet.m",
       [] {
         char status = '6';
         status_after_despatch("ORD1/1", "", &status);
         return status;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(original_orders('5', '5'), "oo_close_unreadable", {"DA0282"});
    // The table is damaged only after RunCompany has built it, and before the call under test
    // opens it.
    EXPECT_TRUE(fixture::damage_table(company.file(c.spoiled)));
    // The transaction has to be open before the call, as the failure is recorded against it and
    // read back with dbi_failedx.
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_NE(c.close(), '9');
    EXPECT_NE(dbi_failedx(), nullptr) << "what asked may not commit";
    // A failed transaction can only be given up, and that is done before the company goes out of
    // scope.
    dbi_abortx();
  }
}

// A full line key serves as well as an order number, since only its first ten characters name the
// order. EXPECT_EXIT runs the missing ORD7 in a child process, so the exit with code 1 doesn't end
// the test program.
TEST(OriginalOrderCloseDeathTest, AMissingHeaderEndsTheRun) {
  fixture::RunCompany company(original_orders(), "oo_header_gone", {"DA0282"});
  company.script("<ENTER>\n");
  ophead_rec header{};
  EXPECT_EQ(orig_order_header_read(FileHandle(ophead_file, 2), "ORD1/1       1", &header, 0), -1);
  EXPECT_STREQ(header.order_no, "ORD1/1    ");
  EXPECT_EXIT(orig_order_header_read(FileHandle(ophead_file, 2), "ORD7", &header, 0), ::testing::ExitedWithCode(1),
              "");
}

TEST(CloseOrderWithoutLines, OnlyAnOrderWithNoLineLeftCloses) {
  // ORD2 has no line; the lines of ORD1 and ORD3 on either side don't count.
  fixture::RunCompany company(R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
table ophead.m
row
  order_no "ORD1"
  status "7"
row
  order_no "ORD2"
  status "7"
row
  order_no "ORD3"
  status "7"
table opdet.m
row
order_no "ORD1"
lineno "   1"
row
order_no "ORD3"
lineno "   1"
)",
                              "close_without_lines");
  EXPECT_EQ(close_order_without_lines("ORD1"), 0);
  EXPECT_EQ(close_order_without_lines("ORD2"), -1);
  EXPECT_EQ(close_order_without_lines("ORD3"), 0);
  EXPECT_EQ(stored_status("ORD1"), '7');
  EXPECT_EQ(stored_status("ORD2"), '9');
  EXPECT_EQ(stored_status("ORD3"), '7');
  // The header is left unlocked.
  char key[121] = "ORD2      ";
  ophead_rec header{};
  EXPECT_EQ(FileRead(ophead_file, 1, "D", 1, key, 1, &header, 0), 1);
  // The read above asked for the lock itself, so it is given back here.
  FileUnlock(ophead_file, 1);
}

// Having neither lines nor a header is not the same as having no lines: the run ends with code 1
// where an order on file would be closed.
TEST(CloseOrderWithoutLinesDeathTest, AMissingHeaderEndsTheRun) {
  fixture::RunCompany company("table ophead.m\ntable opdet.m\n", "close_without_lines_gone");
  company.script("<ENTER>\n");
  EXPECT_EXIT(close_order_without_lines("ORD7"), ::testing::ExitedWithCode(1), "");
}

namespace {

// Original order ORD1 with one line of its own (type given) and two part
// orders ORD1/1 (invoiced) and ORD1/2 (status and type byte given), and the
// cross-reference rows given.
std::string invoiced_parts(char original_type, char part_status, char part_type, const char* own_line_type,
                           const char* more_links = "") {
  // ORD1/1 is always invoiced, status "8", and has no type, so the outcome turns on ORD1/2, the
  // original's type and the original's own line.
  const std::string header = "table ophead.m\nrow\n  order_no \"ORD1\"\n  status \"5\"\n  366 \"" +
                             std::string(1, original_type) + "\"\nrow\n  order_no \"ORD1/1\"\n  status \"8\"\n" +
                             "row\n  order_no \"ORD1/2\"\n  status \"" + std::string(1, part_status) +
                             "\"\n  366 \"" + std::string(1, part_type) + "\"\n";
  return "system LEGALPAPER \"NONE\"\nsystem OP_INSTAL \"YES\"\n" + header +
         "table opdet.m\nrow\norder_no \"ORD1\"\nlineno \"   3\"\n16 \"" + own_line_type +
         "\"\ntable oporigx.m\n"
         "row\n  0 \"ORD1/1       1\"\n  16 \"ORD1         1\"\n  32 \"ORD1                \"\n"
         "row\n  0 \"ORD1/2       1\"\n  16 \"ORD1         2\"\n  32 \"ORD1                \"\n"
         "row\n  0 \"ORD1         3\"\n  16 \"ORD1         3\"\n  32 \"ORD1                \"\n" +
         more_links;
}

}  // namespace

// A part counts as done at '8', but a type T part only at 'R', and a type T original is itself
// closed to 'R' and not '8'. A line of type "C" left on the original doesn't hold it open, a line
// of type "P" does.
TEST(OrigOrderCloseAfterInvoice, ClosesWhenEveryPartIsInvoiced) {
  const struct {
    const char* name;
    char original_type, part_status, part_type;
    const char* own_line;
    int closed;
    char status;
    // The default lets every case but the last leave the extra rows out.
    const char* more_links = "";
  } cases[] = {
      {"all invoiced", ' ', '8', ' ', "C", -1, '8'},
      {"a part not invoiced", ' ', '7', ' ', "C", 0, '5'},
      {"type T part invoiced, not released", ' ', '8', 'T', "C", 0, '5'},
      {"type T part released", ' ', 'R', 'T', "C", -1, '8'},
      {"type T original", 'T', '8', ' ', "C", -1, 'R'},
      {"a product line of its own", ' ', '8', ' ', "P", 0, '5'},
      // By line key ORD1-X sorts between ORD1's own lines and its parts.
      {"another order numbered ORD1-X", ' ', '7', ' ', "C", 0, '5',
       "row\n  0 \"ORD1-X       1\"\n  16 \"ORD1-X       1\"\n  32 \"ORD1-X              \"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's index makes each company name different. It is worked out from the address of c,
    // so the loop has to go by reference.
    fixture::RunCompany company(invoiced_parts(c.original_type, c.part_status, c.part_type, c.own_line, c.more_links),
                                std::string("oo_invoiced_") + std::to_string(&c - cases), {"DA0282"});
    // The call names the part just invoiced, while the order that closes is its original, ORD1.
    EXPECT_EQ(orig_order_close_after_invoice("ORD1/2"), c.closed);
    EXPECT_EQ(stored_status("ORD1"), c.status);
    ophead_rec header{};
    char key[121] = "ORD1      ";
    ASSERT_EQ(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0), 1);
    // The invoice date is set to today only together with the closing, and an original left open
    // keeps it empty.
    EXPECT_STREQ(header.invoice_date, c.closed ? Getsysdate() : "");
  }
}

// The stored rows are those of the "all invoiced" case, but the company is made without DA0282, so
// the answer is 0 and ORD1 stays at '5'.
TEST(OrigOrderCloseAfterInvoice, NothingWithoutTheCrossReference) {
  fixture::RunCompany company(invoiced_parts(' ', '8', ' ', "C"), "oo_invoiced_off");
  EXPECT_EQ(orig_order_close_after_invoice("ORD1"), 0);
  EXPECT_EQ(stored_status("ORD1"), '5');
}

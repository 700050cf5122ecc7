// Order amounts on project-BOM links and the posting references of project
// stock transactions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/assets/projects/pb_links.h"
#include "src/assets/projects/pb_order_amounts.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/postings/posting_tables.h"
#include "platform/globals/globals.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// PO1 line 1 is tied to L1; works order WO1 line 2 to L2, its header to L3.
constexpr const char* pb_orders = R"(
system PBFILESDD "pb/"
system STVALDEC "2"
table pborder
row
  link_key "L1       001"
  reference "PO1"
  type "P"
  line "   1"
row
  link_key "L2       001"
  reference "WO1"
  type "W"
  line "   2"
row
  link_key "L3       001"
  reference "WO1"
  type "W"
  line "    "
row
  link_key "L4       001"
  reference "REQ1"
  type "R"
  line "   1"
table pbldet
row
  link_key "L1       001"
  status "C"
  planned_quantity 10.0
  ordered_quantity 4.0
row
  link_key "L2       001"
  status "C"
  ordered_quantity 5.0
row
  link_key "L3       001"
  status "C"
row
  link_key "L4       001"
  status "C"
table pbvers
row
  project "PRJ"
  version "001"
table prer
row
  code "EXP-01"
  exp_rev_ind "E"
row
  code "REV-01"
  exp_rev_ind "R"
table pbpost
)";

// The key is copied to a local buffer so that callers can pass string literals. A failed read is
// recorded under its key without stopping the test, and the caller still gets a row back.
pbldet_rec pb_order_details(const char* key) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key);
  pbldet_rec row{};
  EXPECT_TRUE(FileRead(pbldet_file, 1, "D", 1, buffer, 0, &row, 0)) << key;
  return row;
}

// The account, reference and sequence are written as one run: 16 + 10 + 6 characters make the
// 32-character key by which the tests later look up the pbpost row. A sequence shorter than six
// characters would be padded on the left.
stprtr_rec pb_transaction(char letter, const char* sequence, const char* expense) {
  stprtr_rec row{};
  std::snprintf(row.account, sizeof row.account + sizeof row.reference + sizeof row.sequence + 1, "%-16.16s%-10.10s%6s",
                "1000-00", "REF", sequence);
  row.letter[0] = letter;
  std::snprintf(row.project, sizeof row.project, "%-20.20s", "PRJ");
  std::snprintf(row.expense_code, sizeof row.expense_code, "%-20.20s", expense);
  return row;
}

}  // namespace

TEST(PbOrderAmounts, OperationsFindTheLinkOfTheTypeAndLine) {
  fixture::RunCompany company(pb_orders, "pb_order_amounts");
  EXPECT_EQ(pb_commit_order_amount("PO1          9", 50), 0);  // no link for line 9
  ASSERT_EQ(pb_commit_order_amount("PO1          1", 50), -1);
  EXPECT_DOUBLE_EQ(pb_order_details("L1       001").committed_amount, 50);
  double remaining = 0;
  ASSERT_EQ(pb_order_remaining("P", "PO1          1", &remaining), -1);
  // Planned 10 less ordered 4 leaves 6; the 50 committed just before does not count against the
  // quantity.
  EXPECT_DOUBLE_EQ(remaining, 6);
  char reference[16] = "WO1          2";
  double unused = 0;
  // The detail_key operation overwrites the order key in the caller's array with the 12-character
  // link key. The array must therefore be writable, and it no longer names the order afterwards,
  // which is why the removal below starts from a fresh one.
  ASSERT_EQ(pb_order_amount("W", reference, &unused, pb_order_op::detail_key), -1);
  EXPECT_STREQ(reference, "L2       001");
  // Removing a works-order line's link leaves its ordered quantity; a
  // purchase line's link takes its amount off and marks the order flag.
  char works_line[16] = "WO1          2";
  // This equals the whole ordered quantity of L2, so a subtraction would show up as 0 instead of
  // 5.
  double amount = 5;
  ASSERT_EQ(pb_order_amount("W", works_line, &amount, pb_order_op::remove_link), -1);
  EXPECT_DOUBLE_EQ(pb_order_details("L2       001").ordered_quantity, 5);
  char purchase_line[16] = "PO1          1";
  amount = 3;
  ASSERT_EQ(pb_order_amount("P", purchase_line, &amount, pb_order_op::remove_link), -1);
  const pbldet_rec purchase = pb_order_details("L1       001");
  // The ordered 4 less the 3 passed in.
  EXPECT_DOUBLE_EQ(purchase.ordered_quantity, 1);
  EXPECT_STREQ(purchase.order_flag, "n");
  EXPECT_EQ(pb_order_amount("P", purchase_line, &amount, pb_order_op::add_ordered), 0);  // the link is gone
}

TEST(PbOrderAmounts, PostingReferencesNameTheWorksOrderLinks) {
  fixture::RunCompany company(pb_orders, "pb_post_reference");
  struct Case {
    char letter;
    const char* sequence;
    const char* expense;
    const char* line_link;
    const char* header_link;
    bool written;
  };
  // With an expense code, F takes the links of both the line and the header, Z the header's alone,
  // and G gets a row with both left empty. The last case repeats F with a code marked "R" in prer,
  // and no row is written. Separate sequences keep the cases from sharing a pbpost key.
  const Case cases[] = {{'F', "000001", "EXP-01", "L2       ", "L3       ", true},
                        {'Z', "000002", "EXP-01", "", "L3       ", true},
                        {'G', "000003", "EXP-01", "", "", true},
                        {'F', "000004", "REV-01", "", "", false}};
  for (const Case& c : cases) {
    const stprtr_rec row = pb_transaction(c.letter, c.sequence, c.expense);
    // The answer is 0 whether or not a row is written, so the outcome has to be read back from
    // pbpost.
    EXPECT_EQ(pb_post_reference(&row, "WO1          2"), 0);
    char key[121];
    std::snprintf(key, sizeof key, "%.32s", row.account);
    pbpost_rec post{};
    ASSERT_EQ(FileRead(pbpost_file, 1, "D", 1, key, 0, &post, 0) != 0, c.written) << c.letter << c.sequence;
    if (!c.written) continue;
    EXPECT_EQ(std::string(post.line_link), c.line_link) << c.letter;
    EXPECT_EQ(std::string(post.header_link), c.header_link) << c.letter;
  }
}

TEST(PbOrderAmounts, AGroupedReferenceTakesItsGroupPastTheGroupSize) {
  fixture::RunCompany company(pb_orders, "pb_post_group");
  const stprtr_rec row = pb_transaction('G', "000001", "EXP-01");
  // The row must exist before the group calls below, which update it by key.
  pb_post_reference(&row, "");
  char key[33];
  std::snprintf(key, sizeof key, "%.32s", row.account);
  struct Case {
    int number;
    const char* grouped;
  };
  // Number 31 gets group "/001" before its four digits, while 30 has four blanks there. Both cases
  // use the same row, with 31 first, so the second pass also shows that an earlier group is
  // cleared.
  for (const Case& c : {Case{31, "REF       /0010031"}, Case{30, "REF           0030"}}) {
    int number = c.number;
    pb_post_reference_group(key, "REF", &number);
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", key);
    pbpost_rec post{};
    ASSERT_TRUE(FileRead(pbpost_file, 1, "D", 1, read_key, 0, &post, 0));
    EXPECT_STREQ(post.grouped, c.grouped) << c.number;
  }
}

TEST(PbOrderAmounts, ARequisitionLinkBecomesThePurchaseOrderLines) {
  fixture::RunCompany company(pb_orders, "pb_requisition_to_po");
  pb_order_requisition_to_po("REQ1", "PO9          3");
  char reference[16] = "PO9          3";
  double unused = 0;
  ASSERT_EQ(pb_order_amount("P", reference, &unused, pb_order_op::detail_key), -1);
  EXPECT_STREQ(reference, "L4       001");
  char requisition[16] = "REQ1         1";
  // The link was moved, not copied: the old requisition key finds nothing.
  EXPECT_EQ(pb_order_amount("R", requisition, &unused, pb_order_op::detail_key), 0);
}

// An unattended run meets the requisition's link held by another user: it
// waits within the bound and leaves the link as it was, instead of waiting
// for ever.
TEST(PbOrderAmounts, ARequisitionLinkHeldElsewhereIsLeftWhenUnattended) {
  fixture::RunCompany company(pb_orders, "pb_requisition_held");
  ASSERT_FALSE(run_attended());
  const std::string path = company.file("pb/pborder.m");
  // The bound has to be in place before the call that waits, and is removed afterwards so that
  // later tests in the same process do not inherit it.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  // The held row is picked out by its text: link key, requisition, type and line run together. The
  // conversion runs inside the callback, while the other process has the row.
  fixture::while_row_held_elsewhere(path, "L4       001REQ1      R    1",
                                    [] { pb_order_requisition_to_po("REQ1", "PO9          3"); });
  unsetenv("CYCLOR_LOCKWAIT");
  char requisition[16] = "REQ1         1";
  double unused = 0;
  EXPECT_EQ(pb_order_amount("R", requisition, &unused, pb_order_op::detail_key), -1);
  EXPECT_STREQ(requisition, "L4       001");
}

// A code table that cannot be read is not taken for a code not on file:
// the posting the reference belongs to falls with it.
TEST(PbOrderAmounts, AnUnreadableCodeFailsThePostingsTransaction) {
  fixture::RunCompany company(pb_orders, "pb_post_unreadable_code");
  // The table goes after the company is set up and before the posting looks up EXP-01.
  ASSERT_TRUE(fixture::remove_table(company.file("pr/prer.m")));
  const stprtr_rec row = pb_transaction('F', "000001", "EXP-01");
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(pb_post_reference(&row, "WO1          2"), 0);
  // The 0 returned above is the same as for a successful posting, so the failure shows in the
  // transaction's state. A code that is merely of the wrong kind, like REV-01 earlier, just writes
  // no row.
  EXPECT_NE(dbi_failedx(), nullptr);
  // The transaction is ended before the read below, which then sees what was really kept.
  dbi_abortx();
  char key[121];
  std::snprintf(key, sizeof key, "%.32s", row.account);
  pbpost_rec post{};
  EXPECT_FALSE(FileRead(pbpost_file, 1, "D", 1, key, 0, &post, 0));
}

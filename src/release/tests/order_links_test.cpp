// The tests whether a sales line or order is linked to a purchase order.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/release/order_links.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// ORD1 line 1 raised as PO1, line 2 with its raising failed; ORD2 line 1
// linked to purchase line PO2/1, ORD3 line 1 linked to no purchase line,
// ORD4 line 1 linked to none and line 2 to PO4/2.
constexpr const char* kLinks = R"(table opxref.m
row
sales_line "ORD1         1"
pop_number "PO1"
row
sales_line "ORD1         2"
table optopo.m
row
sales_line "ORD2         1"
purchase_line "PO2          1"
row
sales_line "ORD3         1"
row
sales_line "ORD4         1"
row
sales_line "ORD4         2"
purchase_line "PO4          2"
)";

}  // namespace

TEST(OrderLinks, CrossReferencesByLineOrderAndSide) {
  fixture::RunCompany company(kLinks, "links_xref");
  const struct {
    int key_number;
    const char* prefix;
    int linked;
  } cases[] = {
      {1, "ORD1         1", 1}, {1, "ORD1         2", 0}, {1, "ORD1", 1}, {1, "ORD9", 0},
      {2, "PO1", 1},          {2, "PO9", 0},
  };
  for (const auto& k : cases)
    EXPECT_EQ(has_order_xref(nullptr, k.key_number, k.prefix), k.linked) << k.key_number << " " << k.prefix;
  EXPECT_EQ(has_order_xref("missing/", 1, "ORD1"), 0);  // no table there
}

// Cross references that cannot be had are not taken for none: the erasure
// fails its document, the test answers "linked".
TEST(OrderLinks, CrossReferencesThatCannotBeHadAreNotNone) {
  fixture::RunCompany company(kLinks, "links_xref_held");
  const std::string path = company.file("op/opxref.m");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(path, "ORD1         1", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_FALSE(delete_order_xrefs(nullptr, 1, "ORD1"));
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(has_order_xref(nullptr, 1, "ORD1         1"), 1) << "the rows stay";
  FileCloseAll();
  EXPECT_TRUE(fixture::damage_table(path));
  EXPECT_EQ(has_order_xref(nullptr, 1, "ORD1"), -1);
}

// A cross reference its user holds a moment is waited for; one its user
// erases meanwhile is nothing left to erase. The erasure goes on either way.
TEST(OrderLinks, TheErasureWaitsForAHeldCrossReferenceAndPassesAnErasedOne) {
  fixture::RunCompany company(kLinks, "links_xref_wait");
  const std::string path = company.file("op/opxref.m");
  setenv("CYCLOR_LOCKWAIT", "10", 1);
  fixture::Signal ready;
  const pid_t user = fork();
  if (user == 0) {
    const int handle = dbi_open(path.c_str(), 2, 0, 0);
    char key[121] = "ORD1         1";
    const bool held = handle >= 0 && dbi_read(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0) >= 0;
    ready.send(held ? 'h' : 'x');
    usleep(300 * 1000);
    _exit(held && dbi_erase(handle, 0) >= 0 ? 0 : 1);
  }
  ASSERT_EQ(ready.wait(), 'h');
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_TRUE(delete_order_xrefs(nullptr, 1, "ORD1         1"));
  EXPECT_EQ(dbi_failedx(), nullptr);
  ASSERT_GE(dbi_commitx(), 0);
  int status = 0;
  waitpid(user, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user erased the row";
  opxref_rec row{};
  EXPECT_EQ(order_xref_row(nullptr, 1, "ORD1         1", &row), 0);
  EXPECT_EQ(order_xref_row(nullptr, 1, "ORD1         2", &row), 1);

  fixture::while_row_held_for(path, "ORD1         2", 300, [&] {
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_TRUE(delete_order_xrefs(nullptr, 1, "ORD1"));
    EXPECT_EQ(dbi_failedx(), nullptr);
    ASSERT_GE(dbi_commitx(), 0);
  });
  EXPECT_EQ(order_xref_row(nullptr, 1, "ORD1         2", &row), 0);
  unsetenv("CYCLOR_LOCKWAIT");
}

// Another order's cross reference held by its user is none of the erasure's
// business: the row after the order's own is only looked at.
TEST(OrderLinks, AnotherOrdersHeldCrossReferenceLeavesTheErasureAlone) {
  fixture::RunCompany company(R"(table opxref.m
row
sales_line "ORD1         1"
pop_number "PO1"
row
sales_line "ORD2         1"
pop_number "PO2"
)",
                              "links_xref_next_held");
  fixture::while_row_held_elsewhere(company.file("op/opxref.m"), "ORD2         1", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_TRUE(delete_order_xrefs(nullptr, 1, "ORD1"));
    EXPECT_EQ(dbi_failedx(), nullptr);
    ASSERT_GE(dbi_commitx(), 0);
  });
  EXPECT_EQ(has_order_xref(nullptr, 1, "ORD1"), 0);
  EXPECT_EQ(has_order_xref(nullptr, 1, "ORD2"), 1);
}

// A cross reference that cannot be written, held by another user past the
// wait, fails the document that raised its purchase order: kept, the order
// would show its line as never raised and raise it again.
TEST(OrderLinks, ACrossReferenceThatCannotBeWrittenFailsTheDocument) {
  fixture::RunCompany company(kLinks, "links_xref_write_held");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("op/opxref.m"), "ORD1         2", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(write_order_xref(nullptr, "ORD1         2", "PO9"), 0);
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(has_order_xref(nullptr, 1, "ORD1         2"), 0) << "the row stays as it was";
}

TEST(OrderLinks, BackToBackLinksByLineOrderAndSide) {
  fixture::RunCompany company(kLinks, "links_b2b");
  const struct {
    int side;
    const char* key;
    int linked;
  } cases[] = {
      {1, "ORD2         1", -1}, {1, "ORD2", -1}, {1, "ORD3         1", 0}, {1, "ORD3", 0},
      {1, "ORD9         1", 0},  {2, "PO2          1", -1}, {2, "PO2", -1},
      {1, "ORD4", 0},  // only the order's first link row counts
      {1, "ORD4         2", -1},
  };
  for (const auto& k : cases) EXPECT_EQ(has_b2b_link(k.key, k.side), k.linked) << k.side << " " << k.key;
}

// An order number is the whole number: the links of ORD1 are not those of
// ORD10, which begins with the same characters.
TEST(OrderLinks, AnOrderNumberIsNoPrefixOfLongerNumbers) {
  fixture::RunCompany company(R"(table opxref.m
row
sales_line "ORD1         1"
pop_number "PO1"
row
sales_line "ORD10        1"
pop_number "PO10"
table optopo.m
row
sales_line "ORD1         1"
row
sales_line "ORD10        1"
purchase_line "PO10         1"
)",
                              "links_whole_number");
  EXPECT_EQ(has_b2b_link("ORD1", 1), 0) << "ORD1's link names no purchase line";
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_TRUE(delete_order_xrefs(nullptr, 1, "ORD1"));
  EXPECT_TRUE(delete_b2b_links("ORD1", 1));
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_EQ(has_order_xref(nullptr, 1, "ORD1"), 0);
  EXPECT_EQ(has_order_xref(nullptr, 1, "ORD10"), 1) << "ORD10's cross reference stays";
  EXPECT_EQ(has_b2b_link("ORD10", 1), -1) << "ORD10's link stays";
  optopo_rec row{};
  EXPECT_EQ(read_b2b_link("ORD1         1", 1, &row), 0);
  EXPECT_EQ(read_b2b_link("ORD10        1", 1, &row), -1);
}

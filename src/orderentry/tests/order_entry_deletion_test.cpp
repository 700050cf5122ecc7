// F5 of order entry on an original order (DA0282): its part orders go with
// it unless one of them holds products or services.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "platform/core/values/strings.h"
#include "src/audit/header_audit_tables.h"
#include "src/charges/repository/charge_repository.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderentry/tests/order_entry_company.h"
#include "tools/capture_screens.h"
#include "tools/other_process.h"

using namespace order_entry_company;

namespace {

// Original order 000060 with a comment line, and its part order 000060/1
// with the line given.
std::string original_with_part(const char* part_line_type, bool mark) {
  return company_text(std::string(mark ? "system OPMARKDEL \"YES\"\n" : "") + R"(
table oporigx.m
row
  0 "000060       1"
  16 "000060       1"
  32 "000060              "
table ophead.m
)" + entered_order_row("000060") + R"(row
  order_no "000060/1"
  customer "C1"
  status "5"
table opdet.m
row
  order_no "000060"
  lineno "   1"
  16 "C"
row
  order_no "000060/1"
  lineno "   1"
  16 ")" + part_line_type + "\"\n");
}

}  // namespace

TEST(OrderEntryDeletion, PartOrdersGoWithTheOriginalOrderUnlessTheyHoldGoods) {
  const struct {
    const char* part_line_type;
    bool deleted;
  } cases[] = {{"C", true}, {"S", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part_line_type);
    const fixture::RunCompany company(original_with_part(c.part_line_type, false), "oe-delete-parts", {"DA0282"});
    const std::string keys = c.deleted ? "000060<F9>\n<F5>\n<F9>\n<F1>\n" : "000060<F9>\n<F5>\n<ENTER>\n<F1>\n<F1>\n";
    const fixture::ProgramRun run = order_entry(company, keys);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(run.capture.find("holds products or services") != std::string::npos, !c.deleted) << run.capture;
    for (const char* number : {"000060", "000060/1"}) {
      bool found = false;
      stored_header(number, &found);
      EXPECT_EQ(found, !c.deleted) << number << run.capture;
      EXPECT_EQ(stored_lines(number).empty(), c.deleted) << number << " lines";
    }
  }
}

// Under "OPMARKDEL" both headers are marked "9" and keep their lines.
TEST(OrderEntryDeletion, MarkedOriginalOrderMarksItsPartOrders) {
  const fixture::RunCompany company(original_with_part("C", true), "oe-delete-parts-marked", {"DA0282"});
  const fixture::ProgramRun run = order_entry(company, "000060<F9>\n<F5>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  for (const char* number : {"000060", "000060/1"}) {
    bool found = false;
    const ophead_rec header = stored_header(number, &found);
    ASSERT_TRUE(found) << number;
    EXPECT_STREQ(header.order_no, (std::string(number) + std::string(10 - std::strlen(number), ' ')).c_str());
    EXPECT_STREQ(header.status, "9") << number;
    EXPECT_EQ(stored_lines(number).size(), 1u) << number;
  }
}

namespace {

// The same, with the deletion of a header and the change of its status
// audited: the order numbers of the audit rows of each event.
std::string audited_original_with_part(bool mark) {
  return original_with_part("C", mark) + R"(
system CEAUSEQNO "41"
table opaud.m
table opaudr.m
table opaudd.m
row
  table_name "sop_order_header"
  column_name "order_no"
  create_flag "N"
  amend_flag "N"
  delete_flag "Y"
row
  table_name "sop_order_header"
  column_name "status"
  create_flag "N"
  amend_flag "Y"
  delete_flag "N"
)";
}

std::multiset<std::string> audited_orders(const fixture::RunCompany& company, char event) {
  std::multiset<std::string> orders;
  for (const opaud_rec& row : fixture::rows_of<opaud_rec>(company.file("op/opaud.m")))
    if (row.event[0] == event) orders.insert(trimmed_right(std::string(row.order_no, sizeof row.order_no)));
  return orders;
}

}  // namespace

// Each header removed is audited as itself: a part order once took the
// audit image of the original order, which was then never recorded deleted
// and, when marked, was audited with the part order's differences.
TEST(OrderEntryDeletion, EachRemovedHeaderIsAuditedAsItself) {
  for (const bool mark : {false, true}) {
    SCOPED_TRACE(mark ? "marked" : "erased");
    const fixture::RunCompany company(audited_original_with_part(mark), "oe-delete-parts-audit", {"DA0282"});
    const fixture::ProgramRun run = order_entry(company, "000060<F9>\n<F5>\n<F9>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    FileCloseAll();
    EXPECT_EQ(audited_orders(company, 'D'), (std::multiset<std::string>{"000060", "000060/1"})) << run.capture;
    const std::multiset<std::string> amended =
        mark ? std::multiset<std::string>{"000060", "000060/1"} : std::multiset<std::string>{};
    EXPECT_EQ(audited_orders(company, 'A'), amended);
  }
}

namespace {

// Order 000061 with a comment line, under discount schemes, with a stored
// discount of the order and one of its line.
std::string order_with_discounts() {
  std::string text = R"(
table cgsrule.m
table cgcrit.m
table cgchgsch.m
table cgchcode.m
table opdeth.m
table ophead.m
)" + entered_order_row("000061") + R"(table opdet.m
row
  order_no "000061"
  lineno "   1"
  16 "C"
table cgrepos.m
)";
  for (const char* entity : {"000061", "000061       1"})
    text += std::string("row\n  repos_key1 \"") + CGRepKey('Y', "DISC", "OPORD", entity, "0001") + "\"\n";
  return company_text(text);
}

std::vector<cgrepos_rec> stored_discounts(const fixture::RunCompany& company) {
  return fixture::rows_of<cgrepos_rec>(company.file("ce/cgrepos.m"));
}

}  // namespace

// Another user holds a discount of the order or of its line: the deletion
// is refused whole, and the header, its line and both discounts stay.
TEST(OrderEntryDeletion, AHeldDiscountRefusesTheWholeDeletion) {
  for (const char* held : {"000061       1", "000061"}) {
    SCOPED_TRACE(held);
    const fixture::RunCompany company(order_with_discounts(), "oe-delete-discount-held", {"DA0514"});
    ASSERT_EQ(stored_discounts(company).size(), 2u);
    fixture::ProgramRun run;
    fixture::while_row_held_elsewhere(company.file("ce/cgrepos.m"), CGRepKey('Y', "DISC", "OPORD", held, "0001"),
                                      [&] { run = order_entry(company, "000061<F9>\n<F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n"); });
    EXPECT_TRUE(fixture::shows(run.capture, "Nothing of this change to 000061 was stored")) << run.output << run.capture;
    bool found = false;
    stored_header("000061", &found);
    EXPECT_TRUE(found) << run.capture;
    EXPECT_EQ(stored_lines("000061").size(), 1u);
    EXPECT_EQ(stored_discounts(company).size(), 2u);
  }
}

namespace {

// Order 000062 with a comment line and two sections.
std::string order_with_sections() {
  return company_text(R"(
table oporigx.m
table ophead.m
)" + entered_order_row("000062") + R"(table opdet.m
row
  order_no "000062"
  lineno "   1"
  16 "C"
table opsect.m
row
  0 "000062    S1        "
row
  0 "000062    S2        "
)");
}

}  // namespace

// The order's sections go with it; while another user holds one the
// deletion is refused whole: the order once went and left the section.
TEST(OrderEntryDeletion, ItsSectionsGoWithItOrTheDeletionIsRefused) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "free");
    const fixture::RunCompany company(order_with_sections(), "oe-delete-sections", {"DA0277", "DA0282"});
    fixture::ProgramRun run;
    const auto enter = [&] { run = order_entry(company, "000062<F9>\n<F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n"); };
    if (held)
      fixture::while_row_held_elsewhere(company.file("op/opsect.m"), "000062    S2        ", enter);
    else
      enter();
    bool found = false;
    stored_header("000062", &found);
    EXPECT_EQ(found, held) << run.output << run.capture;
    EXPECT_EQ(fixture::rows_of<opsect_rec>(company.file("op/opsect.m")).size(), held ? 2u : 0u) << run.capture;
    if (held) {
      EXPECT_TRUE(fixture::shows(run.capture, "Nothing of this change to 000062 was stored")) << run.capture;
    }
  }
}

// Lines that cannot all be read refuse the deletion before anything is
// erased: the header once went and left the lines it could not read.
TEST(OrderEntryDeletion, UnreadableLinesRefuseTheDeletion) {
  std::string text = R"(
table ophead.m
)" + entered_order_row("000063") + R"(table opdet.m
)";
  // Three lines, the last damaged: the order opens, its lines cannot all
  // be read.
  for (int n = 1; n <= 3; ++n) {
    char line[96];
    std::snprintf(line, sizeof line, "row\n  order_no \"000063\"\n  lineno \"%4d\"\n  16 \"C\"\n", n);
    text += line;
  }
  const fixture::RunCompany company(company_text(text), "oe-delete-lines-unreadable", {});
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"), "WHERE seq = (SELECT max(seq) FROM rows)"), 1);
  const fixture::ProgramRun run = order_entry(company, "000063<F9>\n<F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  bool found = false;
  stored_header("000063", &found);
  EXPECT_TRUE(found) << run.output << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "Unexpected status -9")) << run.capture;
}

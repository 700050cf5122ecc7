// Standard comments expanded into comment lines: blank texts skipped,
// existing comment lines replaced in place, new lines after the last, under
// the next line key with inserted lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_std_comment.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const char* const comments = R"(
system LEGALPAPER "NONE"
table opcomm.m
row
comment_code "DELIV"
40 "Deliver before noon"
124 "Ring the bell"
208 "Use the back door"
)";


// Two comment lines of ORD1 from an earlier expansion.
const char* const two_old_comment_lines = R"(
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "C"
92 "old one"
row
order_no "ORD1"
lineno "   2"
16 "C"
92 "old two"
)";

// The code DELIV typed at the first row of the order's first page.
void code_at_first_row(OrderContexts& c) {
  c.line.row = 1;
  c.line.page = 1;
  c.line.reading = 0;
  set_row_text(c.line.line.warehouse, "d ");
  set_row_text(c.line.line.product, "DELIV");
}

std::string comment_text(int lineno) {
  opdet_rec line{};
  std::string key = opdet_key("ORD1", lineno);
  if (!FileRead(opdet_file, 1, "D", 1, key.data(), 0, &line, 0)) return "<none>";
  return std::string(line.line_type, 1) + ":" + line.description2;
}

}  // namespace

TEST(StandardComment, NonBlankTextsBecomeNewCommentLines) {
  fixture::RunCompany company(std::string(comments) + "table opdet.m\n", "stdcomment_new");
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::load_orders, 2);
  code_at_first_row(c);
  oi_insert_std_comment(&c.order, &c.line);
  EXPECT_EQ(comment_text(1), "C:Deliver before noon");
  EXPECT_EQ(comment_text(2), "C:Ring the bell");
  EXPECT_EQ(comment_text(3), "C:Use the back door");
  EXPECT_EQ(comment_text(4), "<none>");
  EXPECT_EQ(c.line.last_line, 3);
  EXPECT_EQ(c.line.row, 3);
}

TEST(StandardComment, ExistingCommentLinesAreReplacedInPlace) {
  fixture::RunCompany company(std::string(comments) + two_old_comment_lines,
                       "stdcomment_replace");
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::load_orders, 2);
  c.line.row = 1;
  c.line.page = 1;
  c.line.reading = -1;
  c.line.last_line = 2;
  char key1[17] = "ORD1         1", key2[17] = "ORD1         2";
  oi_saved_fields(0, nullptr, 0);
  oi_saved_fields(1, key1, 2);
  oi_saved_fields(2, key2, 2);
  set_row_text(c.line.line.warehouse, "d ");
  set_row_text(c.line.line.product, "DELIV");
  oi_insert_std_comment(&c.order, &c.line);
  EXPECT_EQ(comment_text(1), "C:Deliver before noon");
  EXPECT_EQ(comment_text(2), "C:Ring the bell");
  EXPECT_EQ(comment_text(3), "C:Use the back door");
  EXPECT_EQ(c.line.reading, 0);
}

// A comment line that cannot be replaced or written fails the document's
// transaction: the line at the row held by another user past the wait, or
// a new line whose key is already taken. Nothing of the comment is stored.
TEST(StandardComment, ALineThatCannotBeStoredFailsTheDocument) {
  const struct {
    const char* name;
    const char* held;  // the key of the line another user holds, or ""
    int reading;
    int last_line;
  } cases[] = {
      {"held line at the row", "ORD1         1", -1, 2},
      {"new line's key taken", "", 0, 1},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(std::string(comments) + two_old_comment_lines,
                                "stdcomment_unstored", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);  // the scripted run waits unattended
    const auto expand = [&] {
      return fixture::in_child([&] {
        if (openform("line_details") < 0) return 10;
        OrderContexts c(order_mode::load_orders, 2);
        c.line.row = 1;
        c.line.page = 1;
        c.line.reading = t.reading;
        c.line.last_line = t.last_line;
        char key1[17] = "ORD1         1", key2[17] = "ORD1         2";
        oi_saved_fields(0, nullptr, 0);
        oi_saved_fields(1, key1, 2);
        oi_saved_fields(2, key2, 2);
        set_row_text(c.line.line.warehouse, "d ");
        set_row_text(c.line.line.product, "DELIV");
        if (dbi_beginx() < 0) return 11;
        oi_insert_std_comment(&c.order, &c.line);
        return dbi_commitx() < 0 ? 0 : 1;
      });
    };
    int child = -1;
    if (*t.held)
      fixture::while_row_held_elsewhere(company.file("op/opdet.m"), t.held, [&] { child = expand(); });
    else
      child = expand();
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_EQ(child, 0) << "1: the comment's transaction committed";
    EXPECT_EQ(comment_text(1), "C:old one");
    EXPECT_EQ(comment_text(2), "C:old two");
    EXPECT_EQ(comment_text(3), "<none>");
  }
}

// A comment table that cannot be read (its file damaged) is said as such,
// not taken for an unknown code; nothing is written either way.
TEST(StandardComment, AnUnreadableCommentTableIsNotAnUnknownCode) {
  fixture::RunCompany company("system LEGALPAPER \"NONE\"\ntable opdet.m\n", "stdcomment_unreadable");
  ASSERT_TRUE(fixture::damage_table(company.file("op/opcomm.m")));
  company.script("<ENTER>\n");
  OrderContexts c(order_mode::load_orders, 2);
  c.line.row = 1;
  c.line.page = 1;
  set_row_text(c.line.line.product, "DELIV");
  oi_insert_std_comment(&c.order, &c.line);
  EXPECT_EQ(*Geterrcode(), -2);
  EXPECT_EQ(comment_text(1), "<none>");
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
  EXPECT_EQ(company.capture().find("There is no standard comment"), std::string::npos) << company.capture();
}

TEST(StandardComment, UnknownCodeChangesNothing) {
  fixture::RunCompany company(std::string(comments) + "table opdet.m\n", "stdcomment_unknown");
  company.script("<ENTER>\n");
  OrderContexts c(order_mode::load_orders, 2);
  c.line.row = 1;
  c.line.page = 1;
  set_row_text(c.line.line.product, "NOSUCH");
  oi_insert_std_comment(&c.order, &c.line);
  EXPECT_EQ(*Geterrcode(), -2);
  EXPECT_EQ(comment_text(1), "<none>");
  EXPECT_EQ(std::string(c.line.line.product).substr(0, 6), "NOSUCH");
}

// The comment step begins the row's transaction before the code is looked
// up: an unknown code, or a comment table that cannot be read, is told once
// that transaction has ended, so that no pop-up stands while it is open.
TEST(StandardComment, ARefusedCodeInsideTheTransactionIsToldAfterIt) {
  struct Case {
    const char* name;
    bool damaged;
    const char* told;
  };
  for (const Case& k : {Case{"unknown", false, "There is no standard comment"},
                        Case{"unreadable", true, "Unexpected status"}}) {
    SCOPED_TRACE(k.name);
    fixture::RunCompany company(std::string(comments) + "table opdet.m\n", std::string("stdcomment_told_") + k.name);
    if (k.damaged) {
      EXPECT_TRUE(fixture::damage_table(company.file("op/opcomm.m")));
    }
    company.script("<ENTER>\n");
    OrderContexts c(order_mode::load_orders, 2);
    c.line.row = 1;
    c.line.page = 1;
    set_row_text(c.line.line.product, "NOSUCH");
    ASSERT_GE(dbi_beginx(), 0);
    oi_insert_std_comment(&c.order, &c.line);
    EXPECT_EQ(*Geterrcode(), -2);
    EXPECT_EQ(company.capture().find(k.told), std::string::npos) << company.capture();
    dbi_abortx();
    EXPECT_NE(company.capture().find(k.told), std::string::npos) << company.capture();
    EXPECT_EQ(comment_text(1), "<none>");
  }
}

TEST(StandardComment, WithOriginalOrdersEveryCommentLineIsLinked) {
  fixture::RunCompany company(std::string(comments) + "table opdet.m\ntable oporigx.m\n", "stdcomment_links", {"DA0282"});
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::load_orders, 2);
  c.order.orig_orders = -1;
  c.files.oporigx = FileHandle(oporigx_file, 2);
  c.line.row = 1;
  c.line.page = 1;
  c.line.reading = 0;
  set_row_text(c.line.section, "S1");
  set_row_text(c.line.line.warehouse, "d ");
  set_row_text(c.line.line.product, "DELIV");
  oi_insert_std_comment(&c.order, &c.line);
  for (const char* key : {"ORD1         1", "ORD1         2", "ORD1         3"}) {
    SCOPED_TRACE(key);
    char link[21];
    EXPECT_EQ(orig_link_of_line(c.files.oporigx, key, link), -1);
    EXPECT_STREQ(link, "ORD1      S1        ");
  }
}

TEST(StandardComment, WithSectionsTheOperatorIsAskedForTheSection) {
  fixture::RunCompany company(std::string(comments) + "table opdet.m\ntable opsect.m\ntable oporigx.m\n",
                       "stdcomment_section", {"DA0277", "DA0282"});
  company.script("<F1>\n");
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::load_orders, 2);
  c.order.sections = -1;
  code_at_first_row(c);
  oi_insert_std_comment(&c.order, &c.line);
  EXPECT_NE(company.capture().find("GETFIELD comment_section"), std::string::npos);
  EXPECT_EQ(comment_text(1), "C:Deliver before noon");
}

// With inserted lines every comment line goes in under the order's next key
// (past gaps and a stale counter) and gets its display row; a pending insert
// takes the first text only, into the empty line it left last.
TEST(StandardComment, InsertedLinesTakeTheNextKeyOrFillThePendingLine) {
  struct Case {
    const char* name;
    int pending;
    const char* lines[3];  // lines 6 to 8 afterwards
  };
  const Case cases[] = {
      {"no insert pending", 0, {"C:Deliver before noon", "C:Ring the bell", "C:Use the back door"}},
      {"insert pending", -1, {"C:Deliver before noon", "<none>", "<none>"}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    std::string lines = R"(
table opdeth.m
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
row
order_no "ORD1"
lineno "   5"
16 "P"
)";
    if (t.pending) lines += "row\norder_no \"ORD1\"\nlineno \"   6\"\n";
    fixture::RunCompany company(std::string(comments) + lines, std::string("stdcomment_insert_") + std::to_string(t.pending),
                         {"DA0619"});
    ASSERT_GE(openform("line_details"), 0);
    OrderContexts c(order_mode::load_orders, 2);
    c.line.row = 1;
    c.line.page = 1;
    c.line.reading = 0;
    c.line.last_line = 1;
    c.line.insert_pending = t.pending;
    set_row_text(c.line.line.warehouse, "d ");
    set_row_text(c.line.line.product, "DELIV");
    oi_insert_std_comment(&c.order, &c.line);
    for (int lineno = 6; lineno <= 8; ++lineno) {
      EXPECT_EQ(comment_text(lineno), t.lines[lineno - 6]) << lineno;
      if (comment_text(lineno) != "<none>") {
        EXPECT_EQ(opdeth_exists(opdet_key("ORD1", lineno).c_str()), 1) << lineno;
      }
    }
    EXPECT_EQ(c.line.last_line, t.pending ? 6 : 8);
  }
}

// A comment line that cannot be written - its key taken, or a pending
// insert (DA0619) with no line of the order to fill - fails the document in
// hand, which then rolls back the lines written before it.
TEST(StandardComment, ALineThatCannotBeWrittenFailsTheDocument) {
  struct Case {
    const char* name;
    const char* lines;
    std::vector<std::string> features;
    int pending;
  };
  const Case cases[] = {
      {"key taken", "row\norder_no \"ORD1\"\nlineno \"   2\"\n16 \"P\"\n", {}, 0},
      {"pending insert with nothing to fill", "", {"DA0619"}, -1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(std::string(comments) + "table opdeth.m\ntable opdet.m\n" + t.lines,
                                std::string("stdcomment_unwritten_") + std::to_string(&t - cases), t.features);
    ASSERT_GE(openform("line_details"), 0);
    OrderContexts c(order_mode::load_orders, 2);
    c.line.row = 1;
    c.line.page = 1;
    c.line.reading = 0;
    c.line.insert_pending = t.pending;
    set_row_text(c.line.line.warehouse, "d ");
    set_row_text(c.line.line.product, "DELIV");
    ASSERT_GE(dbi_beginx(), 0);
    oi_insert_std_comment(&c.order, &c.line);
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
    EXPECT_EQ(comment_text(1), "<none>");
  }
}

// A new comment line whose key the cross reference holds already is not
// kept without its link: the document in hand fails and rolls back whole.
TEST(StandardComment, ACommentLineIsNeverKeptWithoutItsCrossReference) {
  fixture::RunCompany company(std::string(comments) + R"(table opdet.m
table oporigx.m
row
  0 "ORD1         1"
  16 "ORD9         3"
  32 "ORD9                "
)", "stdcomment_link_taken", {"DA0282"});
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::load_orders, 2);
  c.order.orig_orders = -1;
  c.files.oporigx = FileHandle(oporigx_file, 2);
  code_at_first_row(c);
  ASSERT_GE(dbi_beginx(), 0);
  oi_insert_std_comment(&c.order, &c.line);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_EQ(comment_text(1), "<none>");
}

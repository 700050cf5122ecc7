// The comment text step: a typed comment, a standard comment expanded into
// comment lines through the step machine, the attach-to flag and the lines
// that may not become comments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/screen/forms.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/line_steps/order_lines_entry.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/text_steps/comment_text_step.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

const char* const comments = R"(
system LEGALPAPER "NONE"
table opcomm.m
row
comment_code "DELIV"
40 "Deliver before noon"
124 "Ring the bell"
208 "Use the back door"
table opdet.m
)";

std::string stored_comment(int lineno) {
  opdet_rec line{};
  std::string key = opdet_key("ORD1", lineno);
  if (!FileRead(opdet_file, 1, "D", 1, key.data(), 0, &line, 0)) return "<none>";
  return std::string(line.line_type, 1) + ":" + line.description2;
}

struct CommentFixture {
  OrderContexts c;
  stock_context work{};

  explicit CommentFixture(unsigned mode = order_mode::load_orders) : c(mode, 2) {
    EXPECT_GE(openform("line_details"), 0);
    c.line.line = opdet_new();
    c.line.row = 1;
    c.line.page = 1;
    set_row_text(c.line.line.warehouse, "d ");
  }
  int run() { return linestep_comment_text(&c.order, &c.line, &work); }
};

}  // namespace

TEST(CommentTextStep, StandardCommentBecomesCommentLinesWithoutTheStoreStep) {
  fixture::RunCompany company(comments, "comment_text_standard");
  CommentFixture f;
  set_row_text(f.c.line.line.product, "DELIV");
  // The comment column of the order table: comment, comment text, store.
  EXPECT_EQ(run_line_steps(&f.c.order, &f.c.line, &f.work, 4), -98);
  EXPECT_EQ(stored_comment(1), "C:Deliver before noon");
  EXPECT_EQ(stored_comment(2), "C:Ring the bell");
  EXPECT_EQ(stored_comment(3), "C:Use the back door");
  EXPECT_EQ(stored_comment(4), "<none>");
}

TEST(CommentTextStep, UnknownStandardCommentIsRefused) {
  fixture::RunCompany company(comments, "comment_text_unknown", {}, "<ENTER>\n");
  CommentFixture f;
  set_row_text(f.c.line.line.product, "NOSUCH");
  EXPECT_EQ(f.run(), -2);
  EXPECT_EQ(stored_comment(1), "<none>");
}

TEST(CommentTextStep, TypedCommentIsTakenAndShownOnTheRow) {
  fixture::RunCompany company(comments, "comment_text_typed", {}, "Handle with care<F9>\n");
  CommentFixture f;
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(fit_text(f.c.line.line.description2, 16), "Handle with care");
}

TEST(CommentTextStep, AttachToMustBeBlankNextOrPrevious) {
  fixture::RunCompany company(comments, "comment_text_attach", {"DA0431"}, "Fragile\nx<F9>\n<ENTER>\np<F9>\n");
  CommentFixture f;
  EXPECT_EQ(f.run(), 1) << company.capture();
  EXPECT_EQ(f.c.line.line_ext.attach_comment_to[0], 'p');
  EXPECT_NE(company.capture().find("Attach to must be blank"), std::string::npos) << company.capture();
}

TEST(CommentTextStep, ProductLineBecomesACommentOnlyInAQuotation) {
  struct Case {
    const char* name;
    unsigned mode;
    int result;
  };
  const Case cases[] = {
      {"sales order refuses", order_mode::load_orders, -2},
      {"quotation accepts", order_mode::sales_order | order_mode::quotation, 1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(comments, std::string("comment_text_change_") + std::to_string(&t - cases), {},
                                "<ENTER>\nNote<F9>\n");
    CommentFixture f(t.mode);
    f.c.line.reading = -1;
    f.c.line.summary.line_type[0] = opdet_line_type::stock;
    EXPECT_EQ(f.run(), t.result) << company.capture();
  }
}

// A stored line of any kind but a comment keeps its kind: a standard-comment
// code in its product field is refused, and nothing is written.
TEST(CommentTextStep, StoredLineOfAnotherKindIsNotExpanded) {
  for (const char kind : {opdet_line_type::stock, 'X'}) {
    SCOPED_TRACE(kind);
    fixture::RunCompany company(comments, std::string("comment_text_other_kind_") + kind, {}, "<ENTER>\n");
    CommentFixture f(order_mode::sales_order | order_mode::quotation);
    f.c.line.reading = -1;
    f.c.line.summary.line_type[0] = kind;
    set_row_text(f.c.line.line.product, "DELIV");
    EXPECT_EQ(f.run(), -2);
    EXPECT_NE(company.capture().find("cannot be changed"), std::string::npos) << company.capture();
    EXPECT_EQ(stored_comment(1), "<none>");
  }
}

// Line entry of an order: a comment row holding a standard-comment code
// becomes the standard comment's lines, and no row of its own is stored.
TEST(CommentTextStep, StandardCommentTypedOnANewRowOfLineEntry) {
  fixture::RunCompany company(std::string(comments) + R"(
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system PR_INSTAL "NO"
system OPPARTREL "NO"
table opmem.m
table oppaud.m
table ophead.m
row
  0 "ORD1"
  338 "5"
)",
                              "comment_text_line_entry", {}, "d \nDELIV<F9>\n<F1>\n");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::sales_order | order_mode::allocates, 2);
  module_switches modules{0, 0, 0};
  c.order.modules = &modules;
  c.files.ophead = FileHandle(ophead_file, 2);
  int back_orders = 0;
  c.order.back_order_lines = &back_orders;
  order_lines_entry(&c.order, 0);
  EXPECT_EQ(stored_comment(1), "C:Deliver before noon") << company.capture();
  EXPECT_EQ(stored_comment(2), "C:Ring the bell");
  EXPECT_EQ(stored_comment(3), "C:Use the back door");
  EXPECT_EQ(stored_comment(4), "<none>");
}

// The standard comment's lines are the row's change: written in the row's
// transaction, so that a line that cannot be written (its key is taken)
// rolls them all back rather than leave the comment cut short.
TEST(CommentTextStep, AStandardCommentIsStoredWholeOrNotAtAll) {
  fixture::RunCompany company(std::string(comments) + "row\norder_no \"ORD1\"\nlineno \"   2\"\nline_type \"P\"\n",
                              "comment_text_whole");
  CommentFixture f;
  set_row_text(f.c.line.line.product, "DELIV");
  line_transaction_arm(true);
  run_line_steps(&f.c.order, &f.c.line, &f.work, 4);
  EXPECT_TRUE(line_transaction_open());
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_FALSE(line_transaction_commit());
  line_transaction_arm(false);
  EXPECT_EQ(stored_comment(1), "<none>");
  EXPECT_EQ(stored_comment(2), "P:");
  EXPECT_EQ(stored_comment(3), "<none>");
}

// With sections the operator names the comment's section, and creates it
// on its screen, before the row's transaction begins: the section is his
// own doing and stays when the comment lines are rolled back (their second
// line's key is taken).
TEST(CommentTextStep, TheSectionOfAStandardCommentIsAskedBeforeTheRowsTransaction) {
  fixture::RunCompany company(std::string(comments) + "row\norder_no \"ORD1\"\nlineno \"   2\"\nline_type \"P\"\n" +
                                  "table opsect.m\ntable oporigx.m\n",
                              "comment_text_section", {"DA0277", "DA0282"}, "A1<F9>\n<F9>\n");
  CommentFixture f;
  f.c.order.sections = 1;
  f.c.files.opsect = FileHandle(opsect_file, 2);
  f.c.files.oporigx = FileHandle(oporigx_file, 2);
  set_row_text(f.c.line.line.product, "DELIV");
  set_row_text(f.c.line.line.crsd, "05/03/26");
  line_transaction_arm(true);
  run_line_steps(&f.c.order, &f.c.line, &f.work, 4);
  EXPECT_FALSE(line_transaction_commit());
  line_transaction_arm(false);
  EXPECT_EQ(stored_comment(1), "<none>");
  char key[121] = "ORD1      A1        ";
  opsect_rec section{};
  EXPECT_EQ(opsect_read(1, 1, FileHandle(opsect_file, 2), key, &section), -1) << company.capture();
}


// Product labels: numbered copies, the label form chosen by the product's
// tracing, the count asked when none is given, and the caller's state kept.
#include "src/despatch/notes/labels/product_labels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/language.h"
#include "platform/core/output/spool.h"
#include "platform/globals/globals.h"
#include "platform/screen/vscreen.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/common/screens/spool_tickover.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"
#include "src/despatch/tests/note_print_fixture.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

namespace {

// Prints product labels into a spool file and checks the text that results. Each test first builds
// a company and sets the calling application, then makes a product whose tracing and serial flags
// decide the label form. Most go through printed(), which opens a spool, passes its number to
// product_labels, and closes it before reading the file back. The tests that need the order line's
// records or the operator's answer call product_labels themselves.
stock_rec product(char tracing, char serial) {
  stock_rec stock{};
  std::memcpy(stock.warehouse, "W1", 2);
  std::snprintf(stock.product, sizeof stock.product, "WIDGET-7");
  stock.batch_flag[0] = tracing;
  stock.serial_flag[0] = serial;
  return stock;
}

using note_fixture::occurrences;
using note_fixture::spool_text;

// Prints on a spool of the test's own and gives what it holds.
std::string printed(const stock_rec& stock, const stque_rec* queue, int count, const ophead_rec* header = nullptr) {
  FILE* spool = nullptr;
  int number = 0;
  spoolopn(21, "labels", &spool, &number, "");
  // The four null pointers stand for the order line, its extension, the document fields and the
  // line's stock fields, so these labels have only the product, queue and header to draw on.
  product_labels(&stock, queue, header, nullptr, nullptr, nullptr, nullptr, 4, 0, "", "6.00", "EA", number, 0, count);
  spoolcl(spool, number);
  return spool_text(number);
}

TEST(ProductLabels, EachCopyCarriesItsNumberAndTheCount) {
  fixture::RunCompany company("", "product_labels_copies");
  setapp("op", "op_pick_list", 10);
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "0000100");
  const std::string text = printed(product('N', ' '), nullptr, 7, &header);
  EXPECT_EQ(occurrences(text, "no_trace_label"), 7) << text;
  for (int copy = 1; copy <= 7; ++copy) {
    char line[64];
    // Both numbers are zero-filled to ten digits: copy 3 of 7 must read 0000000003 and then
    // 0000000007. With the count of seven above, this shows that no copy is missing or repeated.
    std::snprintf(line, sizeof line, "no_trace_label     %010d  0000000007", copy);
    EXPECT_NE(text.find(line), std::string::npos) << text;
  }
  EXPECT_NE(text.find("6.00"), std::string::npos);
  EXPECT_NE(text.find("0000100"), std::string::npos);
  EXPECT_STREQ(getprog(), "op_pick_list");  // the caller's application is back
}

// The line and header fields order documents share, and the line's
// product group d with DA0512; a label without the line's records has none.
TEST(ProductLabels, ALabelCarriesTheSharedLineAndHeaderFields) {
  fixture::RunCompany company(note_fixture::note_keys, "product_labels_shared", {"DA0512"});
  setapp("op", "op_pick_list", 10);
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "0000100");
  opdet_rec line{};
  std::memcpy(line.warehouse, "W1", 2);
  opdet_xstruct extension{};
  std::snprintf(extension.dtanald, sizeof extension.dtanald, "GROUPD");
  doc_print_rec document{};
  std::snprintf(document.ship_department, sizeof document.ship_department, "07");
  doc_stock_print_rec line_stock{};
  const stock_rec stock = product('N', ' ');
  FILE* spool = nullptr;
  int number = 0;
  spoolopn(21, "labels", &spool, &number, "");
  product_labels(&stock, nullptr, &header, &line, &extension, &document, &line_stock, 4, 0, "", "1", "EA", number, 0,
                 1);
  spoolcl(spool, number);
  // Warehouse, product group and department are matched as one string, so their order and spacing
  // are checked too: the six characters of GROUPD are followed by six blanks before the 07.
  EXPECT_NE(spool_text(number).find("W1 GROUPD      07"), std::string::npos) << spool_text(number);
  const std::string bare = printed(stock, nullptr, 1, &header);
  EXPECT_EQ(bare.find("GROUPD"), std::string::npos) << bare;
  // The search covers the whole label, so nothing else on it may contain 07. That holds for a
  // count of 1, printed as 0000000001, but a count of 7 would print 0000000007 and fail here.
  EXPECT_EQ(bare.find("07"), std::string::npos) << bare;
}

TEST(ProductLabels, TheLabelFormFollowsTheTracingOfTheProduct) {
  fixture::RunCompany company("", "product_labels_layouts");
  setapp("op", "op_pick_list", 10);
  stque_rec queue{};
  std::snprintf(queue.batch, sizeof queue.batch, "BATCH42");
  // Batch tracing without a queue row falls back to the plain form, and a serial flag of S takes
  // precedence over the forms without serial numbers, with F tracing choosing the full variant.
  const struct {
    char tracing;
    char serial;
    bool with_queue;
    const char* form;
  } cases[] = {{'B', ' ', false, "no_trace_label"},   {'B', ' ', true, "batch_trace_label"},
               {'F', ' ', true, "full_trace_label"},  {'N', ' ', true, "no_trace_label"},
               {'N', 'S', true, "sno_label_batch"},   {'F', 'S', true, "sno_label_full"}};
  for (const auto& c : cases) {
    const std::string text = printed(product(c.tracing, c.serial), c.with_queue ? &queue : nullptr, 1);
    // Searching backwards from position 0 can match only at the start, so the form must be the
    // first thing in the spool.
    EXPECT_EQ(text.rfind(c.form, 0), 0u) << c.tracing << c.serial << text;
    // The batch appears whenever a queue row is passed, even for the untraced product that prints
    // on no_trace_label.
    EXPECT_EQ(text.find("BATCH42") != std::string::npos, c.with_queue) << text;
  }
}

// The keys are used in order: the first call's question is answered 0 and the second's 2. Both
// calls pass a count of 0, which is what brings up the question.
TEST(ProductLabels, NoCountAsksTheOperatorAndNoneAnsweredPrintsNothing) {
  fixture::RunCompany company("", "product_labels_asked", {}, "0<F9>\n2<F9>\n<ENTER>\n");
  setapp("op", "op_pick_list", 10);
  // Pairs with restlang() at the end. The checks between are EXPECTs, so a failed one still
  // reaches the closing calls and the language is put back.
  savelang();
  chgelang("FR");
  open_spool_tickover("printing_despatch");
  ophead_rec header{};
  std::snprintf(header.language_code, sizeof header.language_code, "FR");
  FILE* spool = nullptr;
  int number = 0;
  spoolopn(21, "labels", &spool, &number, "");
  const stock_rec stock = product('N', ' ');
  product_labels(&stock, nullptr, &header, nullptr, nullptr, nullptr, nullptr, 4, 1, "", "1", "EA", number, 0, 0);
  EXPECT_EQ(current_language(), "FR");  // the customer's language is back after the question
  std::string screen;
  // Joins the composed screen lines to show that the tickover text is on display after the
  // question has gone.
  for (const std::string& line : vscreen().compose()) screen += line + "\n";
  EXPECT_NE(screen.find("Printing despatch notes"), std::string::npos) << screen;
  product_labels(&stock, nullptr, &header, nullptr, nullptr, nullptr, nullptr, 4, 1, "", "1", "EA", number, 0, 0);
  spoolcl(spool, number);
  // Both calls print to the same spool, so the total is 0 + 2 = 2 labels.
  EXPECT_EQ(occurrences(spool_text(number), "no_trace_label"), 2);  // only the second answer printed
  EXPECT_NE(company.capture().find("Labels to print"), std::string::npos);
  close_spool_tickover();
  restlang();
}

}  // namespace

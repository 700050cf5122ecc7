// The order loop through the invoice run: an instant invoice marks its order
// invoiced with the next number, a reprint changes nothing, an order without
// lines is refused, and a batch skips what it may not invoice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/datafile/settings/syskeys.h"
#include "src/invoicing/loop/order_loop_steps.h"
#include "src/invoicing/run/invoice_print_post.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/tests/invoice_run_keys.h"
#include "src/salesledger/tables/number_range_tables.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Order 000001 (status as given) with one comment line; 000002 without
// lines; the customer CUST01 in the home currency.
std::string loop_order_company_text(const char* status, const char* invoice_no = "") {
  return std::string(ledger_currency) + R"(
system OPIBATCH "SIINST"
)" + std::string(invoice_run_fixture::run_keys) + R"(table cevat.m
row
  0 "V20"
  36 20.0
table slcust.m
row
  0 "CUST01"
  20 "Customer One"
table slinv.m
table opsahist.m
table opsasumm.m
table ophead.m
row
  0 "000001"
  22 "CUST01"
  32 "Customer One"
  262 "28/02/25"
  338 ")" + status + R"("
  354 ")" + invoice_no + R"("
row
  0 "000002"
  22 "CUST01"
  262 "28/02/25"
  338 "7"
row
  0 "000003"
  22 "CUST01"
  262 "28/02/25"
  338 "7"
  340 "H"
row
  0 "000004"
  22 "CUST01"
  262 "28/02/25"
  338 "5"
table opdet.m
row
  0 "000001"
  12 1
  16 "C"
  18 "d "
row
  0 "000003"
  12 1
  16 "C"
  18 "d "
row
  0 "000004"
  12 1
  16 "C"
  18 "d "
table opserv.m
)";
}

int run_instant(const fixture::RunCompany& company, const char* order) {
  std::filesystem::create_directories(company.file("wk"));
  setapp("op", "spool_invoices", 10);
  // The caller's own header table, as invoice entry hands it over.
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  const int result = invoice_print_post("SIINST", "01/03/25", "INSTANT", order, 0.0, head, "I", "");
  dbi_close(head, 0);
  return result;
}

ophead_rec header_of(const fixture::RunCompany& company, const char* order) {
  ophead_rec head{};
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", order);
  fixture::read_row(company.file("op/ophead.m"), std::string(key) + "  ", &head, sizeof head);
  return head;
}

TEST(InvoiceOrderLoop, InstantInvoiceTakesTheNextNumber) {
  fixture::RunCompany company(loop_order_company_text("7"), "loop-instant", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(run_instant(company, "000001"), invoice_run_result::completed) << company.capture();
  const ophead_rec head = header_of(company, "000001");
  EXPECT_STREQ(head.status, "8");
  EXPECT_STREQ(head.invoice_no, "OP/0000042");
  EXPECT_STREQ(head.invoice_date, "01/03/25");
  EXPECT_STREQ(SysKeyValue("OPLASTINV", "10"), "0000042");
}

TEST(InvoiceOrderLoop, InstantReprintChangesNothing) {
  fixture::RunCompany company(loop_order_company_text("8", "OP/0000007"), "loop-reprint", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  const ophead_rec before = header_of(company, "000001");
  EXPECT_EQ(run_instant(company, "000001"), invoice_run_result::completed) << company.capture();
  const ophead_rec after = header_of(company, "000001");
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_STREQ(SysKeyValue("OPLASTINV", "10"), "000041");
}

TEST(InvoiceOrderLoop, AnOrderWithoutLinesIsNotInvoiced) {
  fixture::RunCompany company(loop_order_company_text("7"), "loop-no-lines", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(run_instant(company, "000002"), invoice_run_result::completed) << company.capture();
  EXPECT_NE(company.capture().find("Order 000002"), std::string::npos) << company.capture();
  EXPECT_STREQ(header_of(company, "000002").status, "7");
  EXPECT_STREQ(SysKeyValue("OPLASTINV", "10"), "000041");
}

// The operator is told of an order without lines once its transaction is
// over: while the message waits another user can take the order.
TEST(InvoiceOrderLoop, AnOrderWithoutLinesIsToldWithNothingHeld) {
  fixture::RunCompany company(loop_order_company_text("7"), "loop-no-lines-told");
  fixture::ChildAtTerminal child(
      [&company] { return run_instant(company, "000002") == invoice_run_result::completed ? 10 : 11; });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("has no lines to invoice"));
  {
    const int handle = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
    ASSERT_GE(handle, 0);
    char key[121] = "000002      ";
    EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0), 0)
        << "the order is free while the operator reads the message";
    dbi_unlock(handle, 0);
    dbi_close(handle, 0);
  }
  child.type("\r\r\r");
  EXPECT_EQ(child.exit_code(), 10);
  EXPECT_STREQ(header_of(company, "000002").status, "7");
}

// A header another user holds is waited for with the message standing and
// no key asked inside the document's transaction: once the other user lets
// it go the run goes on by itself.
TEST(InvoiceOrderLoop, AHeldHeaderIsWaitedForAskingNoKey) {
  fixture::RunCompany company(loop_order_company_text("7"), "loop-header-wait");
  fixture::ChildAtTerminal child([&company] {
    int result = 11;
    fixture::while_row_held_for(company.file("op/ophead.m"), "000001      ", 1500, [&] {
      result = run_instant(company, "000001") == invoice_run_result::completed ? 10 : 11;
    });
    return result;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("Order 000001     is in use by another user: waiting"));
  // No key typed: the document is invoiced and committed once the header
  // is free, before the run asks anything.
  bool invoiced = false;
  for (int tries = 0; tries < 50 && !invoiced; ++tries) {
    child.read_for(100);
    invoiced = std::string(header_of(company, "000001").status) == "8";
    if (!invoiced) usleep(100 * 1000);
  }
  EXPECT_TRUE(invoiced);
  child.type("\r\r\r");
  EXPECT_EQ(child.exit_code(), 10);
  EXPECT_STREQ(header_of(company, "000001").status, "8");
}

// Order 000001 dated 10/01/25, numbered from range "OPINV     SOP", which
// asks before a date earlier than its last one (20/01/25).
std::string ranged_order_company_text() {
  std::string text = loop_order_company_text("7");
  const std::string series = "system OPLASTINV \"000041\"";
  text.replace(text.find(series), series.size(), "system OPLASTINV \"OPINV\"");
  const std::string status = "  338 \"7\"\n  354 \"\"\n";
  text.replace(text.find(status), status.size(), status + "  976 \"10/01/25\"\n");
  return text + R"(table opheadu.m
table cestype.m
row
  range_type "OPINV"
  range_code "SOP"
table cerefa.m
table ceirang.m
row
  range_key "OPINV     SOP"
  date_warning "Y"
  prefix_length 2
  number_length 4
  mask "####"
table ceirand.m
row
  range_key "OPINV     SOP"
  effective_from "1"
  prefix "IN"
  end_number "9999"
  last_number "IN0005"
  next_number "IN0006"
  last_date "20/01/25"
)";
}

ceirand_rec sub_range_of(const fixture::RunCompany& company) {
  ceirand_rec row{};
  char key[64];
  std::snprintf(key, sizeof key, "%-20.20s%-10.10s", "OPINV     SOP", "1");
  EXPECT_TRUE(fixture::read_row(company.file("ce/ceirand.m"), key, &row, sizeof row));
  return row;
}

// The run's check asks about the earlier date before any document; when
// another user's document moves the range's last date on meanwhile, the
// document meets the question again: it is rolled back and asked with
// nothing held (the order is free for another user), then invoiced whole
// with the answer, under the range's next number.
TEST(InvoiceOrderLoop, ARangesDateQuestionWaitsWithTheDocumentRolledBack) {
  fixture::RunCompany company(ranged_order_company_text(), "loop-range-date", {"DA0687"});
  fixture::ChildAtTerminal child(
      [&company] { return run_instant(company, "000001") == invoice_run_result::completed ? 10 : 11; });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("before the last date used"));  // the run's check
  {
    const int handle = dbi_open(company.file("ce/ceirand.m").c_str(), 2, 0, 0);
    ASSERT_GE(handle, 0);
    ceirand_rec row{};
    char key[121];
    std::snprintf(key, sizeof key, "%-20.20s%-10.10s", "OPINV     SOP", "1");
    ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row), 0);
    std::snprintf(row.last_date, sizeof row.last_date, "25/01/25");
    ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 1), 0);
    dbi_unlock(handle, 0);
    dbi_close(handle, 0);
  }
  child.type("\033[20~");  // F9
  // The document meets the question again (the last date moved) and waits
  // for the operator (its first try holds the order a moment): once it
  // waits the order stays free for another user.
  int held = 0;
  for (int tries = 0; tries < 30; ++tries) {
    child.read_for(100);  // reads what the child's screen writes meanwhile
    ophead_rec row{};
    const bool locked =
        fixture::read_locked_meanwhile(company.file("op/ophead.m"), "000001      ", row) == dbstatus::locked;
    if (tries >= 20 && locked) ++held;
  }
  EXPECT_EQ(held, 0) << "the order is held while the operator answers";
  EXPECT_STREQ(header_of(company, "000001").status, "7") << "not invoiced before the answer";
  EXPECT_STREQ(sub_range_of(company).next_number, "IN0006") << "no number taken meanwhile";
  child.type("\033[20~");  // F9
  child.type("\r\r\r");
  EXPECT_EQ(child.exit_code(), 10);
  const ophead_rec head = header_of(company, "000001");
  EXPECT_STREQ(head.status, "8");
  EXPECT_EQ(trimmed_right(head.invoice_no), "IN0006");
  const ceirand_rec range = sub_range_of(company);
  EXPECT_STREQ(range.next_number, "IN0007");
  EXPECT_STREQ(range.last_date, "10/01/25");
  EXPECT_EQ(fixture::rows_of<cerefa_rec>(company.file("ce/cerefa.m")).size(), 1u);
}

TEST(InvoiceOrderLoop, AHeldOrderEndsTheInstantRunLeavingNothingBehind) {
  fixture::RunCompany company(loop_order_company_text("7"), "loop-held", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EXIT(run_instant(company, "000003"), testing::ExitedWithCode(0), "");
  EXPECT_NE(company.capture().find("Order 000003 cannot be read or is on hold"), std::string::npos)
      << company.capture();
  EXPECT_STREQ(header_of(company, "000003").status, "7");
  EXPECT_STREQ(SysKeyValue("OPLASTINV", "10"), "000041");
  for (const auto& entry : std::filesystem::directory_iterator(company.file("wk")))
    EXPECT_NE(entry.path().filename().string().rfind("opi", 0), 0u) << entry.path();
}

// The parameter file of a batch over the orders from 000001 to order_to,
// every other range open.
std::string batch_params(const fixture::RunCompany& company, const char* order_to = "000003") {
  std::filesystem::create_directories(company.file("wk"));
  invoice_run_params params{};
  for (char* to : {params.customer_to, params.territory_to, params.class_to, params.region_to, params.anal_to[0],
                   params.anal_to[1], params.anal_to[2]})
    std::snprintf(to, 8, "~~~~~~~");
  std::snprintf(params.order_from, sizeof params.order_from, "000001");
  std::snprintf(params.order_to, sizeof params.order_to, "%s", order_to);
  params.back_to_back[0] = 'B';
  const std::string path = company.file("wk/params.t");
  FILE* file = std::fopen(path.c_str(), "w");
  std::fwrite(&params, sizeof params, 1, file);
  std::fclose(file);
  return path;
}

// A batch over every order: only the despatched order that is not on hold
// and has lines is invoiced; the others keep their state and the number.
TEST(InvoiceOrderLoop, ABatchSkipsWhatItMayNotInvoice) {
  fixture::RunCompany company(loop_order_company_text("7"), "loop-batch", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  const std::string path = batch_params(company, "000004");
  setapp("op", "spool_invoices", 10);
  EXPECT_EQ(invoice_print_post("SB0001", "28/02/25", "01/03/25", path.c_str(), 0.0, -1, "I", ""),
            invoice_run_result::completed)
      << company.capture();
  EXPECT_STREQ(header_of(company, "000001").status, "8");
  EXPECT_STREQ(header_of(company, "000001").invoice_no, "OP/0000042");
  EXPECT_STREQ(header_of(company, "000002").status, "7");
  EXPECT_STREQ(header_of(company, "000003").status, "7");
  EXPECT_STREQ(header_of(company, "000004").status, "5");
  EXPECT_STREQ(SysKeyValue("OPLASTINV", "10"), "0000042");
}

// Three despatched orders of three customers, each with one comment line.
std::string three_order_company_text() {
  std::string text = std::string(ledger_currency) + R"(
)" + std::string(invoice_run_fixture::run_keys) + R"(table cevat.m
row
  0 "V20"
  36 20.0
table slinv.m
table opsahist.m
table opsasumm.m
table opserv.m
)";
  std::string customers = "table slcust.m\n", heads = "table ophead.m\n", lines = "table opdet.m\n";
  for (const char* n : {"1", "2", "3"}) {
    customers += std::string("row\n  0 \"CUST0") + n + "\"\n  20 \"Customer " + n + "\"\n";
    heads += std::string("row\n  0 \"00000") + n + "\"\n  22 \"CUST0" + n + "\"\n  262 \"28/02/25\"\n  338 \"7\"\n";
    lines += std::string("row\n  0 \"00000") + n + "\"\n  12 1\n  16 \"C\"\n  18 \"d \"\n";
  }
  return text + customers + heads + lines;
}


// Every invoice printed on the run's spools: the order and the run's page
// number of each first page, by the invoice number printed on it.
std::multimap<std::string, std::string> printed_invoices() {
  std::multimap<std::string, std::string> printed;
  for (const auto& entry : std::filesystem::directory_iterator(spool_directory())) {
    const std::string text = fixture::read_file(entry.path().string());
    for (std::size_t at = text.find("INVOICE"); at != std::string::npos; at = text.find("INVOICE", at + 1)) {
      if (at > 0 && text[at - 1] != '\n') continue;
      const std::size_t order_line = text.find('\n', at) + 1;
      const bool first_page = text.compare(order_line + 64, 1, "1") == 0 && text.size() > order_line + 65 &&
                              (text[order_line + 65] == ' ' || text[order_line + 65] == '\n');
      if (text.compare(order_line, 7, "Order: ") != 0 || !first_page) continue;
      const std::string number = trimmed_right(text.substr(at + 55, 10));
      printed.emplace(number, trimmed_right(text.substr(order_line + 7, 10)) + " page " +
                                  trimmed_right(text.substr(order_line + 43, 5)));
    }
  }
  return printed;
}

// A document refused after it was printed (its customer held past the
// wait) is taken off the batch spool: the spool holds the documents
// posted, under the numbers they were posted with, and the number the
// refused one had goes to the next document, printed once.
TEST(InvoiceOrderLoop, ARefusedDocumentIsTakenOffTheBatchSpool) {
  std::string keys;
  for (int i = 0; i < 40; ++i) keys += "<ENTER>\n";
  fixture::RunCompany company(three_order_company_text(), "loop-refused-spool", {}, keys);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  setapp("op", "spool_invoices", 10);
  fixture::while_row_held_elsewhere(company.file("sl/slcust.m"), "CUST02  ", [&] {
    EXPECT_EQ(invoice_print_post("SB0001", "28/02/25", "01/03/25", batch_params(company).c_str(), 0.0, -1, "I", ""),
              invoice_run_result::documents_refused)
        << company.capture();
  });
  EXPECT_STREQ(header_of(company, "000002").status, "7");
  const std::multimap<std::string, std::string> first = printed_invoices();
  // The third document follows the first on the next page of the run.
  EXPECT_EQ(first, (std::multimap<std::string, std::string>{{"OP/0000042", "000001 page 1"},
                                                            {"OP/0000043", "000003 page 2"}}))
      << company.capture();
  EXPECT_STREQ(header_of(company, "000001").invoice_no, "OP/0000042");
  EXPECT_STREQ(header_of(company, "000003").invoice_no, "OP/0000043");

  // The order left is invoiced by the next run, under a number of its own.
  setapp("op", "spool_invoices", 10);
  EXPECT_EQ(invoice_print_post("SB0001", "28/02/25", "01/03/25", batch_params(company).c_str(), 0.0, -1, "I", ""),
            invoice_run_result::completed)
      << company.capture();
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_STREQ(header_of(company, "000002").invoice_no, "OP/0000044");
  EXPECT_EQ(printed_invoices(),
            (std::multimap<std::string, std::string>{
                {"OP/0000042", "000001 page 1"}, {"OP/0000043", "000003 page 2"}, {"OP/0000044", "000002 page 1"}}));
}

// A customer who pays by letters but has no bank details is logged, and the
// operator told once the document's transaction is over, not while its
// header is held.
TEST(InvoiceOrderLoop, ALetterCustomerWithoutBankDetailsIsToldAfterTheDocument) {
  fixture::RunCompany company(std::string(ledger_currency) + R"(
system CMFILESDD "cm/"
table cmpaycat.m
row
  0 "LET"
  26 "Y"
table slcust.m
row
  0 "CUST01"
  20 "Customer One"
)",
                              "loop-letters-bank", {"DA0417"}, "<ENTER>\n<ENTER>\n");
  setapp("op", "spool_invoices", 10);
  auto run = std::make_unique<invoice_run>();
  std::snprintf(run->head.order_no, sizeof run->head.order_no, "%-10.10s", "000001");
  std::snprintf(run->head.customer, sizeof run->head.customer, "%-8.8s", "CUST01");
  std::snprintf(run->head_x.payment_category, sizeof run->head_x.payment_category, "%-4.4s", "LET");
  run->head.status[0] = '8';  // a reprint: nothing is totalled in advance
  run->instant = true;
  run->letters_on = true;
  ASSERT_GE(dbi_beginx(), 0);
  loop_letters_prepare(*run);
  EXPECT_TRUE(run->letters_due);
  EXPECT_EQ(company.capture().find("has no bank details"), std::string::npos) << company.capture();
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("Customer CUST01   pays by letters but has no bank details"), std::string::npos)
      << company.capture();
}

}  // namespace

// Under legal paper a line without a legal-paper row is valued without one:
// the row of the line before it keeps that line's figures.
TEST(InvoiceOrderLoop, ALineWithoutItsLegalPaperRowLeavesTheRowBeforeItAlone) {
  fixture::RunCompany company(std::string(ledger_currency) + R"(
system LEGALPAPER "INVOICE"
system OPVATCODE "V20"
table cevat.m
row
  0 "V20"
  36 20.0
table opdet.m
table opheadl.m
table opdetl.m
row
  0 "SO1          1"
  71 "1"
  82 "1"
)",
                              "loop-lp-lines");
  const int handle = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
  ASSERT_GE(handle, 0);
  for (int n = 1; n <= 2; ++n) {
    opdet_rec line{};
    opdet_xstruct line_x{};
    opdet_set_key(line, "SO1", n);
    line.line_type[0] = 'P';
    line.qty_despatched = n == 1 ? 1 : 3;
    line.net_price = n == 1 ? 10 : 20;
    std::snprintf(line.vat_code, sizeof line.vat_code, "V20");
    FXSelect(opdet_file, -1);
    ASSERT_TRUE(writex(opdet_file, handle, &line, &line_x, 0, sizeof line, sizeof line_x));
  }
  auto run = std::make_unique<invoice_run>();
  run->h_opdet = handle;
  run->legal_paper = true;
  run->doc_dec = 2;
  std::snprintf(run->order_no, sizeof run->order_no, "SO1");
  run->lp_head.icms_rate = 10;
  ASSERT_GE(dbi_beginx(), 0);
  loop_lines_recompute(*run);
  EXPECT_GE(dbi_commitx(), 0) << dbi_error_text();
  dbi_close(handle, 0);
  const std::vector<opdetl_rec> rows = fixture::rows_of<opdetl_rec>(company.file("op/opdetl.m"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].icms_value, 1.0, 1e-9) << "10 % of line 1's 10.00, not of line 2's 60.00";
}

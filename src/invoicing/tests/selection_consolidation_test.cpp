// Invoice consolidation: orders of one invoice account with the same terms
// joined into one consolidated order, credit notes apart, the chosen codes
// kept apart, excluded customers and unflagged orders left alone, and the
// criteria dialogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/screen/forms.h"
#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/discounts/charges/section_charges.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/invoicing/documents/print_order_list.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/selection/consolidation.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* selection_consolidation_company_text = R"(
system OPLASTORD "000100"
system OPLASTINO "000200"
table slcust.m
row
  0 "CUST1"
row
  0 "CUST2"
  646 "Y"
table ophead.m
row
  0 "A100"
  22 "CUST1"
  202 "CUST1"
  212 "CUST1"
  32 "Acme, Dock 1"
  262 "10/01/25"
  304 "NORTH"
  338 "7"
  476 "O"
  374 -1.0
row
  0 "A101"
  22 "CUST1"
  202 "CUST1"
  212 "CUST1"
  32 "Acme, Dock 2"
  262 "12/01/25"
  304 "SOUTH"
  338 "7"
  476 "O"
  374 -2.0
row
  0 "CN102"
  22 "CUST1"
  202 "CUST1"
  212 "CUST1"
  338 "7"
  476 "O"
row
  0 "A103"
  22 "CUST2"
  202 "CUST2"
  212 "CUST2"
  338 "7"
  476 "O"
row
  0 "A104"
  22 "CUST1"
  202 "CUST1"
  212 "CUST1"
  338 "7"
table opdet.m
row
  0 "A100"
  10 "   1"
  16 "P"
  22 "WIDGET"
row
  0 "A100"
  10 "   2"
  16 "C"
row
  0 "A101"
  10 "   1"
  16 "P"
  22 "GADGET"
row
  0 "CN102"
  10 "   1"
  16 "P"
  22 "WIDGET"
table opmem.m
)";

template <std::size_t N>
std::string shown(const char (&field)[N]) {
  std::string text(field, strnlen(field, N));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

invoice_run_params open_params() {
  invoice_run_params p{};
  for (char* to : {p.customer_to, p.territory_to, p.class_to, p.region_to, p.anal_to[0], p.anal_to[1], p.anal_to[2]})
    std::strcpy(to, "~~~~~~~");
  std::strcpy(p.order_to, "~~~~~~~~~~");
  std::strcpy(p.back_to_back, "B");
  std::strcpy(p.sort_letter, "O");
  return p;
}

struct Consolidated {
  std::map<std::string, ophead_rec> headers;  // by order number
  std::vector<opdet_rec> lines;
  std::vector<std::string> listed;
  std::vector<std::string> charges;    // key 1 and key 3 of each repository row
  std::vector<std::string> ec_states;  // order and customer state of each EC header row
  std::vector<std::string> ec_lines;   // line key of each EC line row
  std::vector<std::string> lp_heads;   // order and delivery state of each legal-paper header record
  std::vector<std::string> lp_lines;   // key of each legal-paper line record
};

Consolidated consolidate(const std::string& keys, const std::string& extra = "",
                         const std::vector<std::string>& features = {}, bool legal_paper = false) {
  fixture::RunCompany company(selection_consolidation_company_text + extra, "consolidation", features, keys);
  setapp("op", "spool_invoices", 10);
  invoice_run run;
  run.op_dir = "op/";
  run.legal_paper = legal_paper;
  run.h_ophead = dbi_open("op/ophead.m", 2, 0, 0);
  run.h_opdet = dbi_open("op/opdet.m", 2, 0, 0);
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  EXPECT_EQ(consolidate_invoices(run, "", open_params(), ' ', "20/01/25", -1), 0);
  Consolidated result;
  for (const cgrepos_rec& row : fixture::rows_of<cgrepos_rec>(company.file("ce/cgrepos.m")))
    result.charges.push_back(std::string(row.repos_key1) + "|" + std::string(row.repos_key3));
  for (const ophead_rec& head : fixture::rows_of<ophead_rec>(company.file("op/ophead.m")))
    result.headers[shown(head.order_no)] = head;
  result.lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  for (const opheade_rec& row : fixture::rows_of<opheade_rec>(company.file("op/opheade.m")))
    result.ec_states.push_back(shown(row.doc_key) + " " + shown(row.client_vat_state));
  for (const opheadl_rec& row : fixture::rows_of<opheadl_rec>(company.file("op/opheadl.m")))
    result.lp_heads.push_back(shown(row.order_no) + " " + shown(row.del_state));
  for (const opdetl_rec& row : fixture::rows_of<opdetl_rec>(company.file("op/opdetl.m")))
    result.lp_lines.push_back(shown(row.key));
  for (const opdete_rec& row : fixture::rows_of<opdete_rec>(company.file("op/opdete.m")))
    result.ec_lines.emplace_back(row.line_key, sizeof row.line_key);
  for (std::string key = print_order_list("", -1, ' ', print_order_mode::next, 0, 0, 0); !key.empty();
       key = print_order_list("", -1, ' ', print_order_mode::next, 0, 0, 0))
    result.listed.push_back(shown(*reinterpret_cast<const char(*)[10]>(key.c_str() + 30)));
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("consolidated into 000201"), std::string::npos) << log;
  return result;
}

TEST(Consolidation, OrdersOfOneAccountJoinAndCreditNotesStayApart) {
  const Consolidated c = consolidate("<F9>\n");
  ASSERT_TRUE(c.headers.count("000201"));
  ASSERT_TRUE(c.headers.count("CN000202"));
  const ophead_rec& joined = c.headers.at("000201");
  EXPECT_EQ(shown(joined.status), "C");
  EXPECT_EQ(shown(joined.customer), "CUST1");
  EXPECT_EQ(shown(joined.territory), "");           // not chosen: emptied
  EXPECT_EQ(shown(joined.address[0]), "");          // delivery addresses differ
  EXPECT_EQ(shown(joined.date_despatched), "12/01/25");  // the later despatch
  EXPECT_DOUBLE_EQ(joined.order_discount, -3);
  EXPECT_EQ(shown(c.headers.at("CN000202").status), "C");
  for (const char* source : {"A100", "A101"}) {
    EXPECT_EQ(shown(c.headers.at(source).status), "8") << source;
    EXPECT_EQ(shown(c.headers.at(source).consol_ord), "000201") << source;
    EXPECT_EQ(shown(c.headers.at(source).invoice_date), "20/01/25") << source;
  }
  EXPECT_EQ(shown(c.headers.at("CN102").consol_ord), "CN000202");
  // Excluded customer and an order not flagged for consolidation.
  EXPECT_EQ(shown(c.headers.at("A103").status), "7");
  EXPECT_EQ(shown(c.headers.at("A104").status), "7");
  EXPECT_EQ(c.headers.size(), 7u);

  // The lines numbered 1 to 3 across both orders, pointing back to them.
  std::vector<std::string> copied;
  for (const opdet_rec& line : c.lines)
    if (std::strncmp(line.order_no, "000201", 6) == 0)
      copied.push_back(opdet_key_of(line) + " " + shown(line.orig_ordno) + " " + shown(line.line_ref));
  EXPECT_EQ(copied, (std::vector<std::string>{"000201       1 A100 A100         1", "000201       2 A100 ",
                                              "000201       3 A101 A101         1"}));
  EXPECT_EQ(c.listed, (std::vector<std::string>{"000201", "CN000202"}));
}

TEST(Consolidation, AChosenCodeKeepsOrdersApart) {
  // Territory (the second field) must agree: the two orders stay apart.
  const Consolidated c = consolidate("<ENTER>\nY<F9>\n");
  ASSERT_TRUE(c.headers.count("000201"));
  ASSERT_TRUE(c.headers.count("000202"));
  EXPECT_EQ(shown(c.headers.at("000201").territory), "NORTH");
  EXPECT_EQ(shown(c.headers.at("000202").territory), "SOUTH");
  EXPECT_EQ(shown(c.headers.at("A101").consol_ord), "000202");
  EXPECT_EQ(c.listed, (std::vector<std::string>{"000201", "000202", "CN000203"}));
}

// A repository row of an order and of one of its lines.
std::string charge_row(const char* entity, const char* sequence) {
  return std::string("row\n  0 \"") + CGRepKey('Y', "DISC", "OPORD", entity, sequence) + "\"\n  78 \"" +
         CGEntitySchemeKey("OPORD", entity, "SCH1") + "\"\n";
}

TEST(Consolidation, ChargeRowsMoveWithTheirOrdersAndLines) {
  const std::string charges = "table cgrepos.m\n" + charge_row("A100", "0001") + charge_row("A101", "0001") +
                              charge_row("A100         1", "0001");
  const Consolidated c = consolidate("<F9>\n", charges, {"DA0514"});
  EXPECT_EQ(c.charges,
            (std::vector<std::string>{
                std::string(CGRepKey('Y', "DISC", "OPORD", "000201", "0001")) + "|" +
                    CGEntitySchemeKey("OPORD", "000201", "SCH1"),
                std::string(CGRepKey('Y', "DISC", "OPORD", "000201", "0002")) + "|" +
                    CGEntitySchemeKey("OPORD", "000201", "SCH1"),
                std::string(CGRepKey('Y', "DISC", "OPORD", "000201       1", "0001")) + "|" +
                    CGEntitySchemeKey("OPORD", "000201       1", "SCH1")}));
}

TEST(Consolidation, LineHistoryAndSchemeRowsFollowTheLines) {
  const std::string history = R"(
table opdeth.m
row
  0 "A100         1"
  15 "A100         1"
row
  0 "A100         2"
  15 "A100         2"
row
  0 "A101         1"
  15 "A101         1"
table opheadsc.m
row
  0 "SCH1A100         100001"
  24 12.5
row
  0 "SCH2A100         100001"
)";
  fixture::RunCompany company(selection_consolidation_company_text + history, "consolidation_history", {"DA0514"}, "<F9>\n");
  setapp("op", "spool_invoices", 10);
  invoice_run run;
  run.op_dir = "op/";
  run.h_ophead = dbi_open("op/ophead.m", 2, 0, 0);
  run.h_opdet = dbi_open("op/opdet.m", 2, 0, 0);
  ASSERT_EQ(consolidate_invoices(run, "", open_params(), ' ', "20/01/25", -1), 0);
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  std::vector<std::string> rows;
  for (const opdeth_rec& row : fixture::rows_of<opdeth_rec>(company.file("op/opdeth.m")))
    rows.push_back(std::string(row.line_key) + "|" + std::string(row.display_key));
  // The sequence after the place (blank on a line's own row) stays.
  EXPECT_EQ(rows, (std::vector<std::string>{"000201       1|000201       1    ", "000201       2|000201       2    ",
                                            "000201       3|000201       3    "}));
  // The scheme rows of a line are copied to its new key.
  std::vector<std::string> schemes;
  for (const opheadsc_rec& row : fixture::rows_of<opheadsc_rec>(company.file("op/opheadsc.m")))
    schemes.push_back(std::string(row.scheme_code, 23) + " " + std::to_string(static_cast<int>(row.line_value)));
  EXPECT_EQ(schemes, (std::vector<std::string>{"SCH1000201       100001 12", "SCH1A100         100001 12",
                                               "SCH2000201       100002 0", "SCH2A100         100001 0"}));
}

// With EC trade in use, orders of different EC states stay apart and each
// consolidated order has its own EC details.
TEST(Consolidation, EcTradeKeepsOrdersOfOtherStatesApart) {
  const std::string ec = R"(
system SL_INSTAL "YES"
table slcuste.m
table opdete.m
row
  0 "A100         1"
  30 "Y"
table opheade.m
row
  0 "A100"
  29 "FR"
row
  0 "A101"
  29 "DE"
)";
  const Consolidated c = consolidate("<F9>\n", ec);
  ASSERT_TRUE(c.headers.count("000202"));
  EXPECT_EQ(shown(c.headers.at("A100").consol_ord), "000201");
  EXPECT_EQ(shown(c.headers.at("A101").consol_ord), "000202");
  // The credit note had no EC details: made from its customer's defaults.
  EXPECT_EQ(c.ec_states, (std::vector<std::string>{"000201 FR", "000202 DE", "A100 FR", "A101 DE", "CN000203 ",
                                                   "CN102 "}));
  // Line EC details: copied from the source line, else made; none for the
  // comment line.
  const std::string blanks(16, ' ');  // line keys are blank-padded to 30
  EXPECT_EQ(c.ec_lines, (std::vector<std::string>{"000201       1" + blanks, "000202       1" + blanks,
                                                  "A100         1" + blanks, "CN000203     1" + blanks}));
}

// Under legal paper, orders of other delivery states stay apart and the
// consolidated order and lines take copies of the legal-paper records.
TEST(Consolidation, LegalPaperKeepsOrdersOfOtherStatesApart) {
  const std::string lp = R"(
system LEGALPAPER "INVOICE"
table opheadl.m
row
  0 "A100"
  69 "SP"
row
  0 "A101"
  69 "RJ"
table opdetl.m
row
  0 "A100         1"
)";
  const Consolidated c = consolidate("<F9>\n", lp, {}, true);
  EXPECT_EQ(shown(c.headers.at("A100").consol_ord), "000201");
  EXPECT_EQ(shown(c.headers.at("A101").consol_ord), "000202");
  EXPECT_EQ(c.lp_heads, (std::vector<std::string>{"000201 SP", "000202 RJ", "A100 SP", "A101 RJ", "CN000203 "}));
  EXPECT_EQ(c.lp_lines, (std::vector<std::string>{"000201       1", "A100         1"}));
}

TEST(Consolidation, TheCriteriaRefuseAnythingButYOrN) {
  fixture::RunCompany company(selection_consolidation_company_text, "consolidation_form", {}, "X<F9>\n<ENTER>\n<CLEAR>N<F9>\n");
  setapp("op", "spool_invoices", 10);
  openform("consolidate");
  consolidation_criteria criteria{};
  consolidate_criteria_form(criteria);
  EXPECT_EQ(std::string(criteria.indclass), "N");
  EXPECT_EQ(std::string(criteria.tranref3), "N");
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Enter Y or N"), std::string::npos) << screens;
}

// With payment letters a consolidated order whose statement customer pays
// by letters takes that customer's minimum amount and payment days, and
// keeps the source's payment method; a customer without a method of its own
// leaves the header as the source had it.
TEST(Consolidation, TheStatementCustomersPaymentDetailsWithLetters) {
  struct Case {
    const char* method;
    double minimum;
    const char* days;
  };
  for (const Case c : {Case{"CA", 50, "030"}, Case{"  ", 0, ""}}) {
    SCOPED_TRACE(c.method);
    std::string text = selection_consolidation_company_text;
    const std::string customer = "row\n  0 \"CUST1\"\n";
    text.replace(text.find(customer), customer.size(),
                 customer + "  746 \"" + c.method + "\"\n  761 50.0\n  725 \"030\"\n");
    fixture::RunCompany company(text + "table oplttrm.m\ntable slpayt.m\n", "consolidation_letters", {}, "<F9>\n");
    setapp("op", "spool_invoices", 10);
    invoice_run run;
    run.op_dir = "op/";
    run.letters_on = true;
    run.h_ophead = dbi_open("op/ophead.m", 2, 0, 0);
    run.h_opdet = dbi_open("op/opdet.m", 2, 0, 0);
    print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
    EXPECT_EQ(consolidate_invoices(run, "", open_params(), ' ', "20/01/25", -1), 0);
    print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
    dbi_close(run.h_ophead, 0);
    dbi_close(run.h_opdet, 0);
    std::map<std::string, ophead_rec> headers;
    for (const ophead_rec& head : fixture::rows_of<ophead_rec>(company.file("op/ophead.m")))
      headers[shown(head.order_no)] = head;
    ASSERT_TRUE(headers.count("000201"));
    const char* joined = reinterpret_cast<const char*>(&headers.at("000201"));
    double minimum;
    std::memcpy(&minimum, joined + 606, sizeof minimum);
    EXPECT_DOUBLE_EQ(minimum, c.minimum);
    EXPECT_EQ(std::string(joined + 614, strnlen(joined + 614, 4)), c.days);
    const char* source = reinterpret_cast<const char*>(&headers.at("A100"));
    auto method = [](const char* header) {
      std::string text(header + 591, strnlen(header + 591, 3));
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return text;
    };
    EXPECT_EQ(method(joined), method(source));  // the source's method
  }
}

// What a consolidation that was rolled back leaves: every source order as
// it was, its lines only, and nothing in the print-order list.
void expect_rolled_back(fixture::RunCompany& company, std::size_t lines) {
  EXPECT_EQ(print_order_list("", -1, ' ', print_order_mode::next, 0, 0, 0), "");
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  std::map<std::string, std::string> statuses;
  for (const ophead_rec& head : fixture::rows_of<ophead_rec>(company.file("op/ophead.m")))
    statuses[shown(head.order_no)] = shown(head.status);
  EXPECT_EQ(statuses, (std::map<std::string, std::string>{
                          {"A100", "7"}, {"A101", "7"}, {"CN102", "7"}, {"A103", "7"}, {"A104", "7"}}));
  EXPECT_EQ(fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size(), lines);
  const std::string log = fixture::system_log_text() + fixture::run_log_text();
  EXPECT_NE(log.find("could not be stored"), std::string::npos) << log;
}

// The batch run of a test company (made current first), its two order
// tables open and its print-order list empty, and its consolidation.
struct ConsolidationRun {
  invoice_run run;
  ConsolidationRun() {
    setapp("op", "spool_invoices", 10);
    run.op_dir = "op/";
    run.h_ophead = dbi_open("op/ophead.m", 2, 0, 0);
    run.h_opdet = dbi_open("op/opdet.m", 2, 0, 0);
    print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  }
  ~ConsolidationRun() {
    dbi_close(run.h_ophead, 0);
    dbi_close(run.h_opdet, 0);
  }
  void consolidate() { EXPECT_EQ(consolidate_invoices(run, "", open_params(), ' ', "20/01/25", -1), 0); }
};

// A line of a source order that cannot be read is no end of its lines: the
// consolidation is rolled back rather than mark the order invoiced with the
// lines before it only.
TEST(Consolidation, ALineThatCannotBeReadRollsTheConsolidationBack) {
  fixture::RunCompany company(selection_consolidation_company_text, "consolidation_line_unreadable", {}, "<F9>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"), "WHERE k1 = CAST('A100         2' AS BLOB)"), 1);
  const std::size_t lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size();  // up to the damaged one
  ConsolidationRun().consolidate();
  expect_rolled_back(company, lines);
}

// A charge row that cannot be moved is never dropped nor left on both
// orders: the consolidation is rolled back with the row where it was.
void expect_charge_row_kept(bool held) {
  setenv("CYCLOR_LOCKWAIT", "0.3", 1);
  const std::string source_row = CGRepKey('Y', "DISC", "OPORD", "A100", "0001");
  // The consolidated order's number is the next invoice number, 000201.
  const std::string charges =
      "table cgrepos.m\n" + charge_row("A100", "0001") + (held ? "" : charge_row("000201", "9999"));
  fixture::RunCompany company(selection_consolidation_company_text + charges, "consolidation_charge", {"DA0514"},
                              "<F9>\n<ENTER>\n");
  {
    ConsolidationRun batch;
    if (held)
      fixture::while_row_held_elsewhere(company.file("ce/cgrepos.m"), source_row, [&] { batch.consolidate(); });
    else
      batch.consolidate();
  }
  unsetenv("CYCLOR_LOCKWAIT");
  expect_rolled_back(company, 4);
  std::vector<std::string> keys;
  for (const cgrepos_rec& row : fixture::rows_of<cgrepos_rec>(company.file("ce/cgrepos.m")))
    keys.emplace_back(row.repos_key1);
  EXPECT_NE(std::find(keys.begin(), keys.end(), source_row), keys.end());
  EXPECT_EQ(keys.size(), held ? 1u : 2u);
}

// One another user holds past the run's bound.
TEST(Consolidation, AChargeRowHeldElsewhereRollsTheConsolidationBack) { expect_charge_row_kept(true); }

// One that has no sequence left on its consolidated order.
TEST(Consolidation, AChargeRowWithNoSequenceLeftRollsTheConsolidationBack) { expect_charge_row_kept(false); }

// An order for which no consolidated order number can be had (here no
// invoice number series) is invoiced on its own, and the consolidation
// report says so.
TEST(Consolidation, AnOrderWithoutAConsolidatedNumberIsReported) {
  std::string text = selection_consolidation_company_text;
  const std::string series = "system OPLASTINO \"000200\"\n";
  text.erase(text.find(series), series.size());
  fixture::RunCompany company(text, "consolidation_unnumbered", {}, "<F9>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  ConsolidationRun().consolidate();
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Order A100       not consolidated"), std::string::npos) << log;
  EXPECT_EQ(shown(fixture::rows_of<ophead_rec>(company.file("op/ophead.m")).front().status), "7");
}

// A source order another user holds is waited for within the run's bound,
// with nobody asked while the orders' transaction is open; once the bound
// has passed the consolidation is rolled back whole (no consolidated order
// stored or listed, every source as it was) and the operator told after.
TEST(Consolidation, AnOrderHeldElsewhereRollsTheConsolidationBackAndIsToldAfter) {
  setenv("CYCLOR_LOCKWAIT", "0.3", 1);
  fixture::RunCompany company(selection_consolidation_company_text, "consolidation_held", {}, "<F9>\n<ENTER>\n");
  {
    ConsolidationRun batch;
    fixture::while_row_held_elsewhere(company.file("op/ophead.m"), "A100      ", [&] { batch.consolidate(); });
  }
  unsetenv("CYCLOR_LOCKWAIT");
  expect_rolled_back(company, 4);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Order A100"), std::string::npos) << screens;
  EXPECT_NE(screens.find("is in use by another user"), std::string::npos) << screens;
}

}  // namespace

// The total of an invoice document for its payment letters, worked out
// before the document prints.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/extensions/extension.h"
#include "src/cyclor/rows/order_line.h"
#include "src/invoicing/loop/vat_tail.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/pricing_fixture.h"
#include "tools/run_company.h"

namespace {

opdet_rec line_of(int lineno, char type, double value) {
  opdet_rec line{};
  opdet_set_key(line, "SO1", lineno);
  line.line_type[0] = type;
  line.value = value;
  std::snprintf(line.vat_code, sizeof line.vat_code, "V20");
  std::snprintf(line.supp_vat_code, sizeof line.supp_vat_code, "   ");
  std::snprintf(line.warehouse, sizeof line.warehouse, "%s", type == 'C' ? "d " : "01");
  return line;
}

struct LetterTotal {
  pricing_fixture::Company company;
  std::unique_ptr<invoice_run> run = std::make_unique<invoice_run>();

  LetterTotal(const char* tag, const std::vector<std::pair<const char*, const char*>>& keys,
              const std::vector<opdet_rec>& lines)
      : company(tag) {
    std::vector<std::pair<const char*, const char*>> all = {{"OPVATCODE", "V20"}};
    all.insert(all.end(), keys.begin(), keys.end());
    company.build(all, {"DA0417"});
    company.add_vat_code("V20", 20);
    for (const opdet_rec& line : lines) company.add_line(line);
    std::snprintf(run->head.order_no, sizeof run->head.order_no, "SO1");
    run->head.status[0] = '7';
    std::snprintf(run->doc_curr, sizeof run->doc_curr, "   ");
    std::snprintf(run->def_vat_code, sizeof run->def_vat_code, "V20");
    run->def_vat_rate = 20;
    run->doc_dec = 2;
    for (vat_analysis_entry& entry : run->vat_analysis) entry.code[0] = '}';
  }

  void compute() {
    const int handle = dbi_open(company.path_of("opdet").c_str(), 0, 0, 0);
    letter_document_total(*run, handle, "SO1");
    dbi_close(handle, 0);
  }
};

TEST(LetterDocumentTotal, LineVatGoesToTheLetterVatTotal) {
  LetterTotal t("letter_total_plain", {}, {line_of(1, 'P', 100.05), line_of(2, 'C', 999), line_of(3, 'P', 50)});
  t.compute();
  EXPECT_NEAR(t.run->inv_gross, 150.05, 1e-9);
  EXPECT_NEAR(t.run->letter_vat_total, 30.01, 1e-9);
  EXPECT_EQ(t.run->inv_vat, 0);
  for (const vat_analysis_entry& entry : t.run->vat_analysis) EXPECT_EQ(entry.code[0], '}');
}

TEST(LetterDocumentTotal, RoundingModeRoundsTheAnalysisVatUp) {
  LetterTotal t("letter_total_round", {{"OPVATROUND", "0"}}, {line_of(1, 'P', 100.05)});
  t.compute();
  EXPECT_NEAR(t.run->inv_vat, 21, 1e-9);
  EXPECT_NEAR(t.run->inv_gross, 121.05, 1e-9);
  EXPECT_EQ(t.run->letter_vat_total, 0);
}

TEST(LetterDocumentTotal, CommentLinesOnlyGiveNothing) {
  LetterTotal t("letter_total_comments", {}, {line_of(1, 'C', 10), line_of(2, 'C', 20)});
  t.compute();
  EXPECT_EQ(t.run->inv_gross, 0);
  EXPECT_EQ(t.run->inv_vat, 0);
  EXPECT_EQ(t.run->letter_vat_total, 0);
}

// The settlement-discount answer reaches the line tax as the printing pass
// hands it on, so that the letters are for the VAT the document prints:
// with it on the VAT of 100.00 at 20 % stays 20.00, with it off the VAT is
// worked out on the amount less the 10 % settlement discount.
TEST(LetterDocumentTotal, SettlementDiscountVatAsThePrintingPassHasIt) {
  struct Case {
    int sett_disc;
    double vat;
  };
  for (const Case c : {Case{-1, 20}, Case{0, 18}}) {
    SCOPED_TRACE(c.sett_disc);
    LetterTotal t(c.sett_disc ? "letter_total_sett_on" : "letter_total_sett_off", {}, {line_of(1, 'P', 100)});
    t.run->smt_disc = -1;
    t.run->head.smt_disc = 10;
    t.run->sett_disc = c.sett_disc;
    t.compute();
    EXPECT_NEAR(t.run->letter_vat_total, c.vat, 1e-9);
  }
}

// Indian legal paper: the excise of each line, kept in the line's
// extension, is in the line's taxed goods and so in its VAT, and the order
// discount's excise is in the document's gross, as the printing pass will
// have them: a line of 100.00 with 10 % excise is 110.00 taxed at 20 %, a
// discount of -100.00 carries -10.00 of excise.
TEST(LetterDocumentTotal, IndianExciseOfLinesAndDiscountIsInTheTotal) {
  constexpr const char* india = R"(
system LEGALPAPER "INDIA"
system OPVATCODE "V20"
table cevat.m
row
0 "V20"
36 20.0
68 "VATOUT"
table cevatmat.m
table slcust.m
row
customer "C1"
table ceexcod.m
row
key "E1"
excise_pct 10.0
table ceexmat.m
row
key "DISC      ACC1"
excise_code "E1"
table opdet.m
table opdett.m
table opdetl.m
row
0 "SO1          1"
72 "1"
)";
  struct Case {
    double discount, gross, excise, letter_vat;
  };
  for (const Case c : {Case{0, 100, 10, 22}, Case{-100, -10, 10, 22}}) {
    SCOPED_TRACE(c.discount);
    fixture::RunCompany company(india, "letter_total_india", {"DA0417"});
    auto run = std::make_unique<invoice_run>();
    run->doc_dec = run->local_dec = 2;
    run->doc_rate = 1;
    std::snprintf(run->doc_curr, sizeof run->doc_curr, "   ");
    std::snprintf(run->def_vat_code, sizeof run->def_vat_code, "V20");
    run->def_vat_rate = 20;
    run->sett_disc = -1;
    run->indian_legal_paper = true;
    for (vat_analysis_entry& entry : run->vat_analysis) entry.code[0] = '}';
    std::snprintf(run->head.order_no, sizeof run->head.order_no, "SO1       ");
    std::snprintf(run->head.customer, sizeof run->head.customer, "C1      ");
    run->head.status[0] = '7';
    run->head.order_discount = c.discount;
    std::snprintf(run->disc_excise_code, sizeof run->disc_excise_code, "DISC");
    std::snprintf(run->head_x.excise_type, sizeof run->head_x.excise_type, "ACC1");

    opdet_rec line = line_of(1, 'P', 100);
    line.vat_rate = 20;
    opdet_xstruct line_x{};
    line_x.excise_rate = 10;
    std::snprintf(line_x.excise_code, sizeof line_x.excise_code, "E1 ");
    const int handle = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
    ASSERT_GE(handle, 0);
    FXSelect(opdet_file, -1);
    ASSERT_TRUE(writex(opdet_file, handle, &line, &line_x, 0, sizeof line, sizeof line_x));
    letter_document_total(*run, handle, "SO1");
    dbi_close(handle, 0);
    EXPECT_NEAR(run->inv_excise, c.excise, 1e-9);
    EXPECT_NEAR(run->letter_vat_total, c.letter_vat, 1e-9);
    EXPECT_NEAR(run->inv_gross, c.gross, 1e-9);
  }
}

}  // namespace


// The total of an invoice document for its payment letters, worked out
// before the document prints.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/rows/order_line.h"
#include "src/invoicing/loop/vat_tail.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/pricing_fixture.h"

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

}  // namespace


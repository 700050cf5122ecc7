// The captions of invoices and credit notes: copy type, credit-note texts,
// settlement-discount texts of the first term and the further tiers, page
// texts, VAT codes of the analysis and the local VAT texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/invoicing/print/tail_section.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/invoicing/tests/print_fixture.h"
#include "tools/run_company.h"

namespace {

using print_fixture::put;

constexpr const char* plain_company = R"(
system LOCALDEC "2"
)";

// A document with a settlement discount of 2.50 by 10/07/25 and a second
// tier of 1.25.
std::unique_ptr<invoice_run> settled_document() {
  auto run = print_fixture::new_run();
  put(run->tail_texts.sett_amount, "2.50   ");
  put(run->tail_texts.sett_percent, "2.5");
  put(run->sett_date, "10/07/25");
  put(run->tail_texts.tiers[0].amount, "1.25  ");
  put(run->tail_texts.tiers[0].percent, "1.25");
  put(run->tier_date_texts[0], "20/7/25");
  for (auto& entry : run->vat_analysis) put(entry.code, "}");
  return run;
}

TEST(PrintCaptions, CopyTypeOfAnInvoiceByModeAndStatus) {
  fixture::RunCompany company(plain_company, "print_copy_type");
  setapp("op", "spool_invoices", 0);
  struct Case {
    bool instant;
    char status;
    const char* copy;
  };
  for (const Case& c : {Case{true, '8', "COPY"}, Case{true, 'C', "COPY"}, Case{true, '5', "ORIGINAL"},
                        Case{false, '8', "ORIGINAL"}}) {
    SCOPED_TRACE(std::string(1, c.status) + (c.instant ? " instant" : " batch"));
    auto run = settled_document();
    run->instant = c.instant;
    run->head.status[0] = c.status;
    doc_captions(*run);
    EXPECT_STREQ(run->print.copy_type, c.copy);
    EXPECT_STREQ(run->print.crn_caption1, "");
  }
}

TEST(PrintCaptions, SettlementTextsOfAnInvoiceFollowTheDiscountSetting) {
  fixture::RunCompany company(plain_company, "print_invoice_settlement");
  setapp("op", "spool_invoices", 0);
  auto run = settled_document();
  run->smt_disc = -1;
  run->page_count_inv = 7;
  run->doc_page = 2;
  doc_captions(*run);
  const invoice_print_state& p = run->print;
  EXPECT_STREQ(p.settamt[0], "2.50");
  EXPECT_STREQ(p.settmsg[0], "Settlement discount of 2.50 may be taken");
  EXPECT_STREQ(p.settmsg[1], "if paid by 10/07/25");
  EXPECT_STREQ(p.settpc[0], "2.5");
  EXPECT_STREQ(p.pageno, "7         ");
  EXPECT_STREQ(p.invpage, "2   ");
  EXPECT_STREQ(p.continue_text, "");
  // The second tier keeps its date text as it was given.
  EXPECT_STREQ(p.settamt[1], "1.25");
  EXPECT_STREQ(p.settmsg[3], "if paid by 20/7/25");
  EXPECT_STREQ(p.setdate[1], "20/7/25");
  EXPECT_STREQ(p.cnsettmsg[2], "");
  // A tier without an amount prints nothing of itself.
  EXPECT_STREQ(p.settamt[2], "");
  EXPECT_STREQ(p.setdate[2], "");

  run->smt_disc = 0;
  run->continued = -1;
  doc_captions(*run);
  EXPECT_STREQ(p.settamt[0], "");
  EXPECT_STREQ(p.settmsg[0], "");
  EXPECT_STREQ(p.settmsg[2], "");
  EXPECT_STREQ(p.settpc[0], "2.5");
  EXPECT_STREQ(p.continue_text, "Continued on the next page");
}

TEST(PrintCaptions, ACreditNoteHasItsCaptionsWithOrWithoutTheDiscount) {
  fixture::RunCompany company(plain_company, "print_credit_captions");
  setapp("op", "spool_invoices", 0);
  auto run = settled_document();
  run->is_credit = -1;
  run->page_count_crn = 3;
  doc_captions(*run);
  const invoice_print_state& p = run->print;
  EXPECT_STREQ(p.copy_type, "");
  EXPECT_STREQ(p.crn_caption1, "CREDIT NOTE");
  EXPECT_STREQ(p.pageno, "3         ");
  EXPECT_STREQ(p.cnsettmsg[0], "");
  EXPECT_STREQ(p.settmsg[0], "");
  // The further tiers of a credit note print whatever the setting.
  EXPECT_STREQ(p.cnsettmsg[2], "Settlement discount of 1.25 is deducted");

  run->smt_disc = -1;
  doc_captions(*run);
  EXPECT_STREQ(p.settamt[0], "2.50");
  EXPECT_STREQ(p.cnsettmsg[0], "Settlement discount of 2.50 is deducted");
  EXPECT_STREQ(p.cnsettmsg[1], "from the amount credited");
  EXPECT_STREQ(p.settmsg[1], "");
}

TEST(PrintCaptions, FreeAnalysisEntriesLoseTheirTexts) {
  fixture::RunCompany company(plain_company, "print_vat_codes");
  setapp("op", "spool_invoices", 0);
  auto run = settled_document();
  put(run->vat_analysis[0].code, "S");
  put(run->tail_texts.rate[0], "20.00");
  put(run->tail_texts.rate[1], "stale");
  put(run->tail_texts.vat_col[1], "stale");
  doc_captions(*run);
  EXPECT_STREQ(run->print.vat_code[0], "S");
  EXPECT_STREQ(run->tail_texts.rate[0], "20.00");
  EXPECT_STREQ(run->print.vat_code[1], "");
  EXPECT_STREQ(run->tail_texts.rate[1], "");
  EXPECT_STREQ(run->tail_texts.vat_col[1], "");
}

TEST(PrintCaptions, LocalVatTextsOnlyForForeignDocumentsWithVat) {
  auto run = print_fixture::new_run();
  put(run->val_fmt, "%.2f");
  run->doc_dec = 2;
  run->doc_rate = 2;
  run->vat_analysis[0].vat = 10.004;
  run->vat_analysis[1].vat = 0;
  vat_texts_fill(*run);
  EXPECT_STREQ(run->print.lvat_value[0], "");  // home currency
  put(run->doc_curr, "USD");
  vat_texts_fill(*run);
  EXPECT_STREQ(run->print.lvat_value[0], "5.00");
  EXPECT_DOUBLE_EQ(run->vat_analysis[0].vat, 10.0);
  EXPECT_STREQ(run->print.lvat_value[1], "");
  // A document without an exchange rate gets no local text rather than a
  // division by zero.
  run->doc_rate = 0;
  vat_texts_fill(*run);
  EXPECT_STREQ(run->print.lvat_value[0], "");
}

// Under conversion records the local VAT text comes through the document's
// conversion record (here a third into the home currency), whatever the
// run's rate says.
TEST(PrintCaptions, LocalVatTextsUnderConversionRecordsGoThroughTheConversion) {
  fixture::RunCompany company(plain_company, "print_local_vat_conversion", {"DA0659"});
  auto run = print_fixture::new_run();
  put(run->val_fmt, "%.2f");
  put(run->doc_curr, "USD");
  run->doc_dec = 2;
  run->doc_rate = 0;  // the conversion path leaves the run's rate alone
  currency_conversion& conversion = run->doc_conversion;
  std::snprintf(conversion.target_currency, sizeof conversion.target_currency, "GBP");
  std::snprintf(conversion.source_currency, sizeof conversion.source_currency, "USD");
  conversion.target_decimals = conversion.source_decimals = 2;
  conversion.exchange_rate1 = 3;
  std::snprintf(conversion.operator1, sizeof conversion.operator1, "/");
  run->vat_analysis[0].vat = 9;
  vat_texts_fill(*run);
  EXPECT_STREQ(run->print.lvat_value[0], "3.00");
}

}  // namespace

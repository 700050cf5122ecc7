// Postings of the charge engine's charges on an invoice line: discounts with
// the remainder of the line's list value, a free-of-charge row whose line is
// gone or cannot be read, and surcharges without a nominal code of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/charges/repository/charge_repository.h"
#include "src/invoicing/loop/sl_row_resets.h"
#include "src/invoicing/posting/charge_postings.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/run_company.h"

namespace {

// Posts an invoice line's charges against a small test company and reads the result back from the
// run's current ledger row. Each test writes its charge rows as text into the company, builds a
// ChargeRun on it, calls foc_discounts_post or surcharge_post directly and looks the amounts up by
// nominal code. Charge rows and line meet through this one key, so both sides must use the same 14
// characters. The company has to exist before the ChargeRun, whose constructor opens op/opdet.m in
// it.
const char* const line_key = "ORD1         1";

// The key is built by CGRepKey, the charge repository's own function, so the row does not depend
// on a key layout spelled out here.
std::string charge_row(const char* charge_class, int sequence, const char* kind, double amount, const char* gl_code) {
  const std::string key = CGRepKey('Y', charge_class, "OPORD", line_key, CGRepSequenceText(sequence));
  return "row\nrepos_key1 \"" + key + "\"\n171 \"L\"\n173 \"" + kind + "\"\n295 " +
         std::to_string(amount) + "\ngl_code \"" + gl_code + "\"\n";
}

// Rows belong to the table named above them, so history must hold opdeth.m rows and the charge
// rows come last, under cgrepos.m. The VAT row S with nominal 2200 is what the surcharge test
// falls back on.
std::string company_text(const std::string& rows, const std::string& history = "") {
  return R"(
table cevat.m
row
  0 "S"
  68 "2200"
table opdeth.m
)" + history + R"(
table opdet.m
table cgrepos.m
)" + rows;
}

// A run stopped at one line: list value 2 x 30 = 60 against a line value of 45, which leaves 15
// for discounts to explain.
struct ChargeRun {
  explicit ChargeRun(fixture::RunCompany& company) : run(std::make_unique<invoice_run>()) {
    setapp("op", "spool_invoices", 10);
    run->h_work = wk_create(sizeof(slinv_rec), 28, 0);
    run->h_opdet = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
    run->doc_dec = 2;
    std::strcpy(run->def_vat_code, "S");
    // The reset is given the default VAT code, so that must be set first.
    sl_row_analysis_reset(run->sl_inv_row, run->cos_mode, run->def_vat_code);
    std::memcpy(run->line.order_no, line_key, 14);
    run->line.list_price = 30;
    run->line.qty_despatched = 2;
    run->line.value = 45;
  }
  ~ChargeRun() {
    wk_remove(run->h_work);
    dbi_close(run->h_opdet, 0);
  }
  // Compares only the length of the nominal asked for, so padding behind a stored code does not
  // matter. 999 means that no slot carries it, an amount none of these tests posts.
  double amount_of(const char* nominal) const {
    for (int i = 0; i < invoice_slots; ++i)
      if (std::strncmp(run->sl_inv_row.nominal_code[i], nominal, std::strlen(nominal)) == 0)
        return run->sl_inv_row.foreign_value[i];
    return 999;
  }
  std::unique_ptr<invoice_run> run;
};

TEST(ChargePostings, LineDiscountsPostTheRestOfTheListValueOnTheLargestDiscount) {
  fixture::RunCompany company(company_text(charge_row("DISC", 1, "AMT", 5, "DISC5") +
                                           charge_row("DISC", 2, "AMT", 8, "DISC8")),
                              "charges_discounts");
  ChargeRun charges(company);
  std::strcpy(charges.run->post_type, "G");
  double sum = 0;
  foc_discounts_post(*charges.run, line_key, 100, &sum, charges.run->line);
  // The sum takes the charges' own amounts, -5 and -8; the remainder of 2 posted with DISC8 is not
  // in it.
  EXPECT_DOUBLE_EQ(sum, -13);
  EXPECT_DOUBLE_EQ(charges.amount_of("DISC5"), -5);
  EXPECT_DOUBLE_EQ(charges.amount_of("DISC8"), -8 - 2);  // 60 - 45 - 13 = 2 more on the 8.00 discount
}

TEST(ChargePostings, AFreeLineThatIsGoneIsLoggedAndNotPosted) {
  fixture::RunCompany company(company_text(charge_row("DISC", 1, "FOC", 0, "FREE")), "charges_free_gone");
  ChargeRun charges(company);
  std::strcpy(charges.run->post_type, "G");
  // Equal to the list value of 2 x 30, so no remainder arises and only the free-of-charge row
  // could post.
  charges.run->line.value = 60;
  double sum = 0;
  foc_discounts_post(*charges.run, line_key, 100, &sum, charges.run->line);
  EXPECT_EQ(charges.run->error_count, 1);
  EXPECT_DOUBLE_EQ(charges.amount_of("FREE"), 999);
  EXPECT_NE(fixture::run_log_text().find(line_key), std::string::npos) << fixture::run_log_text();
}

TEST(ChargePostings, AFreeLineThatCannotBeReadIsToldAsSuchAndNotTakenForMissing) {
  fixture::RunCompany company(company_text(charge_row("DISC", 1, "FOC", 0, "FREE"),
                                           "row\nline_key \"ORD1         2\"\n"
                                           "display_key \"ORD1         10001\"\n"),
                              "charges_free_unreadable");
  ChargeRun charges(company);
  std::strcpy(charges.run->post_type, "G");
  charges.run->line.value = 60;
  dbi_close(charges.run->h_opdet, 0);  // the line's table fails under the read
  double sum = 0;
  foc_discounts_post(*charges.run, line_key, 100, &sum, charges.run->line);
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("free-of-charge line ORD1         2 not read"), std::string::npos) << log;
  EXPECT_EQ(log.find("is missing"), std::string::npos) << log;
  // Unlike a missing line, which counts as one error, an unreadable one leaves the count alone.
  EXPECT_EQ(charges.run->error_count, 0);
  EXPECT_DOUBLE_EQ(charges.amount_of("FREE"), 999);
}

TEST(ChargePostings, ASurchargeWithoutNominalPostsToTheDefaultVatCodesNominal) {
  fixture::RunCompany company(company_text(charge_row("SAUT", 1, "AMT", 4, "")), "charges_surcharge");
  ChargeRun charges(company);
  EXPECT_EQ(surcharge_post(*charges.run, charges.run->line), 0);
  EXPECT_DOUBLE_EQ(charges.amount_of("2200"), 4);
  // The surcharge is entered as type V, not as goods.
  EXPECT_EQ(charges.run->sl_inv_row.goods_vat[0][0], 'V');
}

}  // namespace

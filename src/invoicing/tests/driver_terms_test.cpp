// The due date and payment-terms text of an invoice document from the
// letter terms of its order and the sales-ledger payment terms.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cheques/letters/letter_dates.h"
#include "src/datafile/access/file_open.h"
#include "src/invoicing/driver/document_terms.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Order SO1 with three letter terms (the first without days), order SO2
// without terms; method LC makes letters in three instalments, CA none.
constexpr const char* driver_terms_company = R"(
system CM_INSTAL "YES"
table oplttrm.m
row
key1 "SO1       001"
terms "   "
percentage 50.0
row
key1 "SO1       002"
terms "60"
percentage 25.0
row
key1 "SO1       003"
terms "90"
percentage 25.0
table slpaym.m
row
method "LC"
description "Letter of credit"
letters_flag "Y"
instalments 3
row
method "CA"
description "Cash"
letters_flag "N"
table slpayt.m
row
set_key "LCMONTH   01"
term_no "001"
terms "20"
percentage 100.0
description "Three letters"
table slcust.m
row
customer "C1"
)";

std::unique_ptr<invoice_run> document(fixture::RunCompany& co, const char* order, const char* method) {
  auto run = std::make_unique<invoice_run>();
  std::snprintf(run->order_no, sizeof run->order_no, "%-10.10s", order);
  std::snprintf(run->head.customer_stat, sizeof run->head.customer_stat, "C1");
  std::snprintf(run->head.unused_591, sizeof run->head.unused_591, "%s", method);
  std::snprintf(run->head.pay_terms, sizeof run->head.pay_terms, "MONTH   ");
  std::memcpy(run->head.pay_terms_seq, "01", 2);
  std::snprintf(run->doc_inv_date, sizeof run->doc_inv_date, "15/01/26");
  std::snprintf(run->due_date, sizeof run->due_date, "01/02/26");
  run->cred_cat = "E45";
  EXPECT_GE(AOpen(co.file("sl/slcust.m").c_str(), nullptr, 0, &run->h_slcust, 0, 0), 0);
  return run;
}

std::string terms_date(const char* kind, int days) { return terms_due_date(kind, "            ", "15/01/26", days, 0); }

}  // namespace

TEST(DriverTerms, FirstLetterTermWithoutDaysTakesTheCreditCategory) {
  fixture::RunCompany co(driver_terms_company, "inv_terms");
  auto run = document(co, "SO1", "LC");
  document_due_date_and_terms(*run);
  EXPECT_TRUE(run->letters_due);
  EXPECT_EQ(std::string(run->due_date), terms_date("E", 45));
  EXPECT_STREQ(run->terms_text, "Three letters");
}

TEST(DriverTerms, WithoutLetterTermsThePaymentTermsGiveTheDays) {
  fixture::RunCompany co(driver_terms_company, "inv_terms_set");
  auto run = document(co, "SO2", "LC");
  document_due_date_and_terms(*run);
  EXPECT_EQ(std::string(run->due_date), terms_date("E", 20));
}

TEST(DriverTerms, NoInstalmentsNoPaymentDaysKeepTheStartsDueDate) {
  fixture::RunCompany co(driver_terms_company, "inv_terms_cash");
  auto run = document(co, "SO1", "CA");
  document_due_date_and_terms(*run);
  EXPECT_FALSE(run->letters_due);
  EXPECT_STREQ(run->due_date, "01/02/26");
  EXPECT_STREQ(run->terms_text, "");
}

// A statement customer, payment method or letter term that cannot be read
// fails the document (its transaction rolls back) instead of sending it out
// as if the row were not on file, without its letters; a row that is not on
// file is only a fall-back.
TEST(DriverTerms, AnUnreadableRowFailsTheDocumentAMissingOneDoesNot) {
  struct Case {
    const char* table;
    const char* condition;
    const char* customer;
    bool fails;
  };
  const Case cases[] = {
      {"sl/slcust.m", "", "C1", true},
      {"sl/slpaym.m", "WHERE k1 = CAST('LC' AS BLOB)", "C1", true},
      {"op/oplttrm.m", "", "C1", true},
      {"", "", "C9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.customer);
    fixture::RunCompany co(driver_terms_company, "inv_terms_unreadable");
    if (c.table[0]) {
      ASSERT_GE(fixture::damage_rows(co.file(c.table), c.condition), 1);
    }
    auto run = document(co, "SO1", "LC");
    std::snprintf(run->head.customer_stat, sizeof run->head.customer_stat, "%s", c.customer);
    ASSERT_GE(dbi_beginx(), 0);
    document_due_date_and_terms(*run);
    EXPECT_EQ(dbi_failedx() != nullptr, c.fails);
    dbi_abortx();
    if (c.fails) continue;
    EXPECT_FALSE(run->letters_due);
    EXPECT_STREQ(run->due_date, "01/02/26");
  }
}

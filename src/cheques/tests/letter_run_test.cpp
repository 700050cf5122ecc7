// The payment letters of an invoice as the invoice run makes them: the
// order loop's letter step writes them by the order's letter terms, and the
// run's end prints the remittance file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/spool.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/letter_printing.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/invoicing/loop/order_loop_steps.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/run_company.h"

namespace {

// CMLASTLETT 000041 makes 000042 the first number the letter step gives out. The two terms split
// the order into 30 and 70 percent at 30 and 60 days; their key is the order number in ten places
// followed by a three-digit term number.
constexpr const char* letter_run_company = R"(
system CMFILESDD "cm/"
system WORKDD "work/"
system SLBANK "0049"
system CMLASTLETT "000041"
system CMBREAK01 "100"
system CMBREAK02 "200"
system CMBREAK03 "500"
system CMBREAK04 "1000"
system CMBREAK05 "2000"
system CMBREAK06 "3000"
system CMBREAK07 "4000"
system CMBREAK08 "5000"
system CMBREAK09 "6000"
system CMBREAK10 "7000"
system CMBREAK11 "8000"
system CMBREAK12 "9000"
table oplttrm.m
row
key1 "ORD1      001"
terms "30"
percentage 30.0
row
key1 "ORD1      002"
terms "60"
percentage 70.0
table oplttrc.m
table cmletts.m
table cmlettc.m
table cmpaycat.m
row
category "BILL"
letters_flag "Y"
due_date_kind "I"
table cmpaytyp.m
row
pay_type "LETR"
table cmptypex.m
table ophead.m
row
order_no "ORD1"
table slcust.m
row
customer "C1"
name "Smith Ltd"
)";

}  // namespace

TEST(InvoiceRunLetters, TheLoopsLetterStepWritesTheOrdersLettersAndTheRunsEndPrintsThem) {
  fixture::RunCompany run_company(std::string(letter_run_company) + std::string(ledger_currency), "letter_run", {"DA0417"});
  std::filesystem::create_directory(run_company.file("work"));
  // The order's terms name payment type LETR (extension rows of the terms).
  {
    // oplttrc.m starts without rows, so the payment type is set here: each term is read, given
    // LETR, which must be a pay_type of cmpaytyp.m, and rewritten with '2'. The session ends with
    // the block, before the letter step runs.
    letter_terms_session terms;
    for (const char* number : {"001", "002"}) {
      letter_term_rec row{};
      letter_term_ext extension{};
      char key[20];
      std::snprintf(key, sizeof key, "ORD1      %s", number);
      ASSERT_EQ(read_letter_term(key, lockflag::none, &row, &extension), 1);
      std::snprintf(extension.payment_type, sizeof extension.payment_type, "LETR");
      ASSERT_EQ(write_letter_term(&row, &extension, '2'), 1);
    }
  }
  auto run = std::make_unique<invoice_run>();
  // The head's order number is a blank-filled key of ten bytes copied without a terminator, while
  // run->order_no below is plain terminated text.
  std::memcpy(run->head.order_no, "ORD1      ", 10);
  std::snprintf(run->head.customer_stat, sizeof run->head.customer_stat, "C1");
  std::snprintf(run->head_x.payment_category, sizeof run->head_x.payment_category, "BILL");
  std::snprintf(run->cust.customer, sizeof run->cust.customer, "C1");
  std::snprintf(run->order_no, sizeof run->order_no, "ORD1");
  std::snprintf(run->inv_no, sizeof run->inv_no, "INV0001");
  std::snprintf(run->doc_inv_date, sizeof run->doc_inv_date, "15/03/21");
  run->instant = true;
  run->doc_dec = 2;
  run->letters_due = true;
  run->inv_gross = 100.00;

  loop_letters_create(*run);

  letters_session letters;
  letter_rec first{}, second{};
  letter_ext extension{};
  // ASSERT, because the amounts and dates below would otherwise be compared against rows that were
  // not read.
  ASSERT_EQ(read_letter("000042    ", 1, lockflag::none, &first, &extension), 1);
  ASSERT_EQ(read_letter("000043    ", 1, lockflag::none, &second, &extension), 1);
  // 30 percent of the gross 100.00 is 30.00 and 70 percent is 70.00, so the two letters add up to
  // the invoice.
  EXPECT_DOUBLE_EQ(first.amount, 30.00);
  EXPECT_DOUBLE_EQ(second.amount, 70.00);
  EXPECT_EQ(std::string(first.cust_invoice, 18), "C1      INV0001   ");
  // Counted from the invoice date: 15/03/21 plus 30 days is 14/04/21, and plus 60 days is
  // 14/05/21.
  EXPECT_STREQ(first.due_date, "14/04/21");
  EXPECT_STREQ(second.due_date, "14/05/21");
  EXPECT_STRNE(first.raised_date, "");

  // The letter step fills in this name. With an empty one the print call below would return 0 and
  // print nothing, so the test stops here instead.
  ASSERT_STRNE(run->remit_name, "");
  EXPECT_EQ(bill_letter_spool_jobs(run->remit_name, 'I', 0), -1);
  std::ifstream in(spool_path(1));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("000042"), std::string::npos);
  EXPECT_NE(text.str().find("000043"), std::string::npos);
  EXPECT_NE(text.str().find("Smith Ltd"), std::string::npos);
}

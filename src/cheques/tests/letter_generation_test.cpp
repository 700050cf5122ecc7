// Payment letters of an invoice: the split by the terms, numbers, rows,
// remittance classes, the rounding difference, minimum and maximum letter
// amounts, and the tax shares.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/letter_charges.h"
#include "src/cheques/letters/letter_generation.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/letters/remittance_files.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/tax/registers/vat_register_ext_rows.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// CMLASTLETT at 000005 makes 000006 the first number the tests see. The twelve breaks sort letters
// into remittance classes by amount: 100.00 does not pass the first break and is queued in class
// 01, and 150.00 passes it but not the second and is queued in class 02.
constexpr const char* settings = R"(
system CMFILESDD "cm/"
system WORKDD "work/"
system SLBANK "0049"
system CMLASTLETT "000005"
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
table sllett.m
table slpaym.m
row
method "LC"
letters_flag "Y"
)";

// The cash-management form: payment types LETR (no maximum), BIG (maximum
// 800), LOW and TINY (maximum 0.50), category BILL with days-only due dates.
constexpr const char* cash_tables = R"(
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
row
pay_type "BIG"
maximum_amount 800.0
row
pay_type "LOW"
row
pay_type "TINY"
maximum_amount 0.5
table cmptypex.m
table cecpvat.m
)";

// One letter as the tests compare it. The number keeps its blank padding to ten characters, and
// status holds three characters of the letter's class field.
struct letter_seen {
  std::string number, sequence, due, status;
  double amount, net;
};

// Every test must call start() first, since it creates the company that the other helpers read and
// write. The call holds pointers to the fixture's own records, so a change a test makes to header,
// customer or paymeth after start() reaches the next create_payment_letters without being set
// again.
class LetterGeneration : public ::testing::Test {
 protected:
  void start(const std::vector<std::string>& features = {}, const std::string& extra = "") {
    // Naming any feature at all also brings in the cash-management tables, so a test that passes
    // features gets the payment types LETR, BIG, LOW and TINY along with them.
    const bool cash = !features.empty();
    run_ = std::make_unique<fixture::RunCompany>(std::string(settings) + (cash ? cash_tables : "") + extra,
                                                 "letter_generation", features);
    // The remittance queue is a file under op. create_directory does no harm where the company's
    // tables have already made the directory: it returns false without an error.
    std::filesystem::create_directory(run_->file("work"));
    std::filesystem::create_directory(run_->file("op"));
    // Exactly ten characters are copied, the number padded with blanks and no terminator, so the
    // order number must be handled by its length and not as a string.
    std::memcpy(header.order_no, "ORD1      ", 10);
    std::snprintf(header.customer_stat, sizeof header.customer_stat, "C1");
    std::snprintf(customer.customer, sizeof customer.customer, "C1");
    // The account number is written by its byte offset in the customer record, at most 20
    // characters and a terminator. The letter is expected to carry it as account_no.
    std::snprintf(reinterpret_cast<char*>(&customer) + 459, 21, "ACC-123");
    std::snprintf(paymeth.code, sizeof paymeth.code, "LC");
    call.header = &header;
    call.customer = &customer;
    call.customer_ext = &customer_ext;
    call.paymeth = &paymeth;
    call.document = "ORD1";
    call.invoice_no = "INV0001";
    call.invoice_date = "15/03/21";
    call.raised_date = "16/03/21";
    call.paycat_code = "LC";
    call.cm_paycat = "BILL";
    // The buffer starts empty and the call fills in the name of the remittance file. It then keeps
    // that name, so further calls in the same test are handed the same one.
    call.remit_name = remit_name;
  }
  // The letters' payment type "LETR" carries the charge "C1".
  void charge_letters_type() {
    // This opens a table that only the cash-management set creates, so start() must have run with
    // a feature before it.
    const int types = dbi_open(run_->file("cm/cmpaytyp.m").c_str(), 1, 0, 0);
    char key[121] = "LETR";
    paytype_rec type{};
    // The row is read with a lock first because ARewrite is given no key: it replaces the row just
    // read. A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(ARead(types, readmode::exact, key, 1, lockflag::lock, &type, sizeof type), dbstatus::ok);
    std::snprintf(type.charge_code, sizeof type.charge_code, "C1");
    ASSERT_EQ(ARewrite(types, &type, sizeof type, 0), dbstatus::ok);
    dbi_close(types, 0);
  }
  // The company of an invoice in the sales ledger, its letters' payment type
  // "LETR" carrying the charge "C1" (5.00 to 10-4000-20).
  void start_with_charged_invoice() {
    // The invoice row already has one nominal code and an amount of 100.00, so a charge has to be
    // added beside it. The tests look for it at index 1 of nominal_code and value.
    start({"DA0417"}, R"(
table cmcharge.m
row
charge_code "C1"
24 "Fee"
234 "10-4000-20"
404 "V"
424 5.0
table cevat.m
table slinv.m
row
  batch "SI0001"
  customer "C1"
  invoice "INV0001"
  row_number "/001"
  amount 100.0
  foreign_amount 100.0
  142 "10-5000-20"
table slinvc.m
)");
    charge_letters_type();
  }
  void set_minimum(double minimum) {
    // The minimum letter amount sits at a byte offset in the customer record, and memcpy writes it
    // there whatever its alignment. It is zero until a test calls this.
    std::memcpy(reinterpret_cast<char*>(&customer) + 761, &minimum, sizeof minimum);
  }
  // A term gets its amount in one of three ways: a percentage, a fixed amount, or the balance mark
  // "B". With none of them set it is a term of no kind, which gives no letter. The document
  // defaults to ORD1, the one start() puts in the call, so terms for another order must name it.
  void add_term(const char* number, const char* days, double percentage, double fixed = 0, const char* type = "LETR",
                const char* balance = "", const char* document = "ORD1") {
    // Nothing refers to the session by name, but it has to last until the term is written at the
    // end of the function.
    letter_terms_session table;
    letter_term_rec row{};
    letter_term_ext extension{};
    letter_term_key(row.key, document, number);
    std::snprintf(row.terms, sizeof row.terms, "%s", days);
    row.percentage = percentage;
    extension.amount = fixed;
    std::snprintf(extension.payment_type, sizeof extension.payment_type, "%s", type);
    std::snprintf(extension.balance_ind, sizeof extension.balance_ind, "%s", balance);
    std::snprintf(extension.status, sizeof extension.status, "A");
    ASSERT_EQ(write_letter_term(&row, &extension, '1'), 1);
  }
  // Two letters of 30 and 70 per cent of an order of 100.00 goods and 20.01
  // VAT at code "S", whose shares are kept (DA0370).
  void start_tax_shares(LinkedList* vat_list) {
    // DA0370 is given on top of DA0417 because it is the feature under which the tax shares are
    // kept.
    start({"DA0417", "DA0370"});
    add_term("001", "30", 30.0);
    add_term("002", "60", 70.0);
    list_create_unique(vat_list, sizeof(letter_vat_item), 4);
    letter_vat_item item{};
    std::snprintf(item.vat_code, sizeof item.vat_code, "S");
    // The amounts left start equal to the full amounts. They are what the letters draw on, so that
    // the last letter can take the remainder and not a rounded share.
    item.goods = item.goods_left = 100.00;
    item.vat = item.vat_left = 20.01;
    list_write(vat_list, &item);
    // The call keeps a pointer to the caller's list, so the list must stay alive until the letters
    // are made. The caller frees it afterwards with list_free.
    call.vat_list = vat_list;
    // The letters are made for goods and VAT together: 100.00 + 20.01 = 120.01.
    call.amount = 120.01;
  }
  std::vector<letter_seen> letters() {
    letters_session table;
    std::vector<letter_seen> seen;
    letter_rec row{};
    letter_ext extension{};
    // The first read finds a letter by customer and invoice, and the next ones follow in key order
    // until the first 15 characters differ: eight of padded customer and the seven of INV0001.
    // Letters of INV0002, which some tests also create, are therefore not returned.
    for (int found = read_letter("C1      INV0001   ", 2, lockflag::none, &row, &extension); found;
         found = next_letter_here(2, lockflag::none, &row, &extension) &&
                 std::strncmp(row.cust_invoice, "C1      INV0001", 15) == 0)
      seen.push_back({row.letter_no, row.sequence, row.due_date, std::string(row.letter_class, 3), row.amount,
                      extension.net_amount});
    return seen;
  }
  // The remittance rows, "class:letter".
  std::vector<std::string> queued() {
    std::vector<std::string> rows;
    // A queue that cannot be opened counts as an empty one, so a run that never created the file
    // reads as nothing queued.
    if (remit_file(remit_dir::op, remit_name, 1, 0) < 0) return rows;
    // Classes 00 to 14 are read in turn, so the result is ordered by class first and not by letter
    // number. A row of a class outside that range would not show.
    for (int c = 0; c < 15; ++c) {
      char print_class[3];
      std::snprintf(print_class, sizeof print_class, "%02d", c);
      remit_rec row{};
      // Only the two digits are copied, without a terminator. The row is then passed back to each
      // read, which puts the next letter of the class into it.
      std::memcpy(row.print_class, print_class, 2);
      while (remit_next_of_class(remit_dir::op, print_class, lockflag::none, &row))
        rows.push_back(std::string(print_class) + ":" + std::string(row.letter_no, 6));
    }
    remit_file(remit_dir::op, remit_name, 2, 0);
    return rows;
  }

  std::unique_ptr<fixture::RunCompany> run_;
  ophead_rec header{};
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  paymeth_rec paymeth{};
  char remit_name[16] = "";
  letter_generation_call call;
};

}  // namespace

// With no terms on file the whole amount becomes a single letter, due on the invoice date itself.
// Its number is the stored 000005 plus one.
TEST_F(LetterGeneration, DocumentWithoutTermsGetsOneLetterForTheWholeAmount) {
  start();
  call.amount = 150.00;
  EXPECT_EQ(create_payment_letters(call), 1);
  const std::vector<letter_seen> seen = letters();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].number, "000006    ");
  EXPECT_EQ(seen[0].sequence, "01");
  EXPECT_EQ(seen[0].due, "15/03/21");
  EXPECT_EQ(seen[0].status, std::string("LCN"));
  EXPECT_DOUBLE_EQ(seen[0].amount, 150.00);
  // 150.00 lies above the break of 100 and not above that of 200, which gives class 02.
  EXPECT_EQ(queued(), (std::vector<std::string>{"02:000006"}));
  EXPECT_STREQ(remit_name, ("pap" + std::to_string(uniqueno()) + ".t").c_str());
  // The counter is stored back with the number just used, padded to ten characters like the
  // letter's own number.
  EXPECT_STREQ(SysKeyValue("CMLASTLETT", "10"), "000006    ");
  // The settings leave this key out, so the value can only come from the call, which marks that
  // there are letters to post.
  EXPECT_STREQ(SysKeyValue("CMLETTPOST", "10"), "YES");
  letters_session table;
  letter_rec row{};
  letter_ext extension{};
  ASSERT_EQ(read_letter("000006    ", 1, lockflag::none, &row, &extension), 1);
  // The call names no currency, so the rate is 1 and the currency amount equals the letter's
  // amount.
  EXPECT_DOUBLE_EQ(row.rate, 1.0);
  EXPECT_DOUBLE_EQ(row.curr_amount, 150.00);
  EXPECT_STREQ(row.account_no, "ACC-123");
  EXPECT_STREQ(row.bank_code, "004");
  EXPECT_STREQ(row.invoice_date, "15/03/21");
  EXPECT_STREQ(row.raised_date, "16/03/21");
}

// A letter whose remittance row cannot be written would stand without ever
// being printed: the document's transaction fails instead.
TEST_F(LetterGeneration, ALetterThatCannotBeQueuedFailsTheDocument) {
  start();
  // This is the name the call will build for itself. Creating the file beforehand and refusing
  // changes to it makes the queue row fail while the letter itself can still be written.
  const std::string name = "pap" + std::to_string(uniqueno()) + ".t";
  ASSERT_GE(remit_create(remit_dir::op, name.c_str()), 0);
  ASSERT_TRUE(fixture::refuse_changes(run_->file("op/" + name)));
  call.amount = 150.00;
  ASSERT_EQ(dbi_beginx(), 0);
  create_payment_letters(call);
  const char* failed = dbi_failedx();
  // The reason is copied while the transaction is still open, so the check after dbi_abortx does
  // not depend on the returned pointer.
  const std::string why = failed ? failed : "";
  dbi_abortx();
  EXPECT_NE(why.find("queued for printing"), std::string::npos) << why;
}

// Terms that cannot be read are not a document without terms: no letter
// for the whole amount, and the document fails.
TEST_F(LetterGeneration, UnreadableTermsMakeNoWholeAmountLetterAndFailTheDocument) {
  start();
  add_term("001", "30", 30.0);
  add_term("002", "60", 70.0);
  // Both terms must be damaged, hence the count of 2: a term that could still be read might give a
  // letter of its own.
  ASSERT_EQ(fixture::damage_rows(run_->file("op/oplttrm.m")), 2);
  call.amount = 100.00;
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(create_payment_letters(call), 0);
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
  EXPECT_TRUE(letters().empty());
}

TEST_F(LetterGeneration, PercentageTermsRoundEachLetterAndTheLastTakesTheDifference) {
  start();
  add_term("001", "30", 30.0);
  add_term("002", "60", 70.0);
  // 30 per cent of 100.01 is 30.003, rounded to 30.00, and 70 per cent is 70.007, rounded to
  // 70.01. Together they make up 100.01 exactly. The due dates run from 15/03/21: 30 days give
  // 14/04/21 and 60 days 14/05/21.
  call.amount = 100.01;
  EXPECT_EQ(create_payment_letters(call), 2);
  const std::vector<letter_seen> seen = letters();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_DOUBLE_EQ(seen[0].amount, 30.00);
  EXPECT_EQ(seen[0].due, "14/04/21");
  EXPECT_DOUBLE_EQ(seen[1].amount, 70.01);
  EXPECT_EQ(seen[1].due, "14/05/21");
  EXPECT_EQ(seen[1].sequence, "02");
}

TEST_F(LetterGeneration, HeadersInvoiceDateDatesTheLettersWhenItHasOne) {
  start();
  add_term("001", "30", 100.0);
  // The header's date takes the place of the call's 15/03/21, both as the letter's invoice date
  // and as the start of its 30 days, which end on 30/04/21.
  std::snprintf(header.effective_date, sizeof header.effective_date, "31/03/21");
  call.amount = 100.00;
  EXPECT_EQ(create_payment_letters(call), 1);
  letters_session table;
  letter_rec row{};
  letter_ext extension{};
  ASSERT_EQ(read_letter("000006    ", 1, lockflag::none, &row, &extension), 1);
  EXPECT_STREQ(row.invoice_date, "31/03/21");
  EXPECT_STREQ(row.due_date, "30/04/21");
}

TEST_F(LetterGeneration, RoundingDifferenceGoesToTheLastLetter) {
  start();
  // Three letters of 33.33 come to 99.99, so the missing 0.01 is added to the third and makes it
  // 33.34.
  for (const char* number : {"001", "002", "003"}) add_term(number, "30", 33.33);
  call.amount = 100.00;
  EXPECT_EQ(create_payment_letters(call), 3);
  const std::vector<letter_seen> seen = letters();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_DOUBLE_EQ(seen[0].amount, 33.33);
  EXPECT_DOUBLE_EQ(seen[2].amount, 33.34);
}

TEST_F(LetterGeneration, LetterNumbersWrapAfterTheLastSixDigitNumber) {
  start({}, "");
  // This replaces the 000005 of the settings, so the first letter already passes the highest
  // six-digit number. Numbering goes on at 000001, not at 000000.
  SysKeySet("CMLASTLETT", "999999");
  add_term("001", "30", 50.0);
  add_term("002", "60", 50.0);
  call.amount = 100.00;
  EXPECT_EQ(create_payment_letters(call), 2);
  const std::vector<letter_seen> seen = letters();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].number, "000001    ");
  EXPECT_EQ(seen[1].number, "000002    ");
}

TEST_F(LetterGeneration, ClassByDueDateSpoolSettingKindAndAmount) {
  start();
  char today[9];
  // The date is copied into a buffer of the test, which lasts through the call. With a term of 0
  // days the first letter falls due on this same date.
  std::snprintf(today, sizeof today, "%s", Getsysdate());
  call.invoice_date = today;
  add_term("001", "0", 50.0);   // due today: class 13 whatever the amount
  add_term("002", "30", 50.0);
  call.amount = 19000.00;        // 9500 a letter: above every break
  EXPECT_EQ(create_payment_letters(call), 2);
  // The second letter is due in 30 days, so its amount decides, and 9500 lies beyond the last
  // break of 9000. It is made, as the count of 2 shows, but has no row in classes 00 to 14.
  EXPECT_EQ(queued(), (std::vector<std::string>{"13:000006"}));
}

TEST_F(LetterGeneration, LettersOfAMethodWithoutRemittanceAreNotQueued) {
  start();
  // Kind 'X' keeps the letter out of the queue, though it is still made and still uses up number
  // 000006. Kind '0' puts its letter in class 00, which is why the second call shows 00:000007.
  paymeth.letter_kind = 'X';
  call.amount = 50.00;
  EXPECT_EQ(create_payment_letters(call), 1);
  EXPECT_TRUE(queued().empty());
  paymeth.letter_kind = '0';
  call.invoice_no = "INV0002";
  EXPECT_EQ(create_payment_letters(call), 1);
  EXPECT_EQ(queued(), (std::vector<std::string>{"00:000007"}));
}

TEST_F(LetterGeneration, MaximumSplitsAndASmallRemainderJoinsTheLastLetter) {
  start({"DA0417"});
  // 2000.00 at a maximum of 800.00 would give 800, 800 and 400. The 400 is below the minimum of
  // 500, so it joins the letter before it: 800 and 1200. The last letter may thus exceed its
  // type's maximum.
  set_minimum(500.00);
  add_term("001", "30", 100.0, 0, "BIG");
  call.amount = 2000.00;
  EXPECT_EQ(create_payment_letters(call), 2);
  const std::vector<letter_seen> seen = letters();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_DOUBLE_EQ(seen[0].amount, 800.00);
  EXPECT_DOUBLE_EQ(seen[1].amount, 1200.00);
  EXPECT_DOUBLE_EQ(seen[1].net, 1200.00);
  EXPECT_EQ(seen[0].status, std::string("CPA"));
}

TEST_F(LetterGeneration, AMaximumBelowOneUnitAndATermOfNoKindSplitNothing) {
  start({"DA0417"});
  // TINY has a maximum of 0.50. A maximum below one unit is ignored, so the 40.00 stays in one
  // letter instead of being cut into eighty.
  add_term("001", "30", 100.0, 0, "TINY");
  call.amount = 40.00;
  EXPECT_EQ(create_payment_letters(call), 1);  // not split into letters of nothing
  EXPECT_DOUBLE_EQ(letters()[0].amount, 40.00);
}

TEST_F(LetterGeneration, ATermOfNoKindAfterTheBalanceMakesNoSecondBalanceLetter) {
  start({"DA0417"});
  // The balance term takes the whole 100.00. The second term has no percentage, amount or balance
  // mark, and it must not be treated as another balance.
  add_term("001", "30", 0, 0, "LETR", "B");
  add_term("002", "60", 0, 0, "LETR", "");
  call.amount = 100.00;
  EXPECT_EQ(create_payment_letters(call), 1);
  const std::vector<letter_seen> seen = letters();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_DOUBLE_EQ(seen[0].amount, 100.00);
}

TEST_F(LetterGeneration, FixedTermsAreCutToWhatIsLeftAndTheBalanceTakesTheRest) {
  start({"DA0417"});
  add_term("001", "30", 0, 30.00);
  add_term("002", "60", 0, 90.00);   // cut to the 70.00 left
  // The first two terms use up 30.00 and 70.00, so the balance is zero and gives no third letter.
  add_term("003", "90", 0, 0, "LETR", "B");
  call.amount = 100.00;
  EXPECT_EQ(create_payment_letters(call), 2);
  std::vector<letter_seen> seen = letters();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_DOUBLE_EQ(seen[0].amount, 30.00);
  EXPECT_DOUBLE_EQ(seen[1].amount, 70.00);
}

TEST_F(LetterGeneration, SecondPaymentTypeBelowTheMinimumStopsAndUnqueuesOnlyThisCall) {
  start({"DA0417"});
  // The earlier order has its own term under ORD0, and its letter is made before the minimum is
  // set. Its 100.00 does not pass the first break, hence class 01.
  add_term("001", "30", 100.0, 0, "LETR", "", "ORD0");
  call.document = "ORD0";
  call.amount = 100.00;
  EXPECT_EQ(create_payment_letters(call), 1);  // an earlier order of the run
  set_minimum(60.00);
  add_term("001", "30", 70.0, 0, "LETR");
  add_term("002", "60", 20.0, 0, "LETR");  // below the minimum: skipped
  add_term("003", "90", 10.0, 0, "LOW");   // a second type below it: stop
  call.document = "ORD1";
  call.invoice_no = "INV0002";
  run_->script("\r\r");
  // The letter of 70.00 passes the minimum of 60.00, yet the stop at the third term undoes it as
  // well: nothing is returned and its queue row is gone. The row of 000006 from the call before
  // must remain.
  EXPECT_EQ(create_payment_letters(call), 0);
  EXPECT_NE(run_->capture().find("A second payment type is below the minimum"), std::string::npos);
  EXPECT_EQ(queued(), (std::vector<std::string>{"01:000006"}));

  // Inside the order's transaction nobody is asked: it is told once the
  // order stands, with the letters written before it.
  call.invoice_no = "INV0003";
  run_->script("\r\r");
  // The message has already been shown once, so only text captured after this point may count.
  const std::size_t before = run_->capture().size();
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(create_payment_letters(call), 0);
  // The text is taken before the commit, to tell a message shown during the transaction from one
  // held back until its end. The commit must succeed: a stop at the minimum does not fail the
  // transaction.
  const std::string inside = run_->capture().substr(before);
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_EQ(inside.find("A second payment type is below the minimum"), std::string::npos) << inside;
  EXPECT_NE(run_->capture().substr(before).find("A second payment type is below the minimum"), std::string::npos);
}

TEST_F(LetterGeneration, TaxIsSharedOverTheLettersAndTheLastTakesTheRest) {
  LinkedList vat_list{};
  start_tax_shares(&vat_list);
  // The first letter takes 30 per cent of the VAT: 20.01 x 0.30 = 6.003, rounded to 6.00. The last
  // takes the 14.01 that is left, so the shares add up to 20.01 again.
  EXPECT_EQ(create_payment_letters(call), 2);
  const int handle = dbi_open(run_->file("ce/cecpvat.m").c_str(), 0, 0, 0);
  ASSERT_GE(handle, 0);
  std::vector<std::string> rows;
  char key[121] = {};
  cecpvat_rec row{};
  int mode = readmode::first;
  while (ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row) == dbstatus::ok) {
    mode = readmode::next;
    char text[96];
    // At most fifteen characters of document_ref are printed. They run CP, the letter number, the
    // VAT code and SL, so each row can be matched to its letter.
    std::snprintf(text, sizeof text, "%.15s %s %s %.2f %.2f %.2f", row.document_ref, row.invoice_ref, row.trantype,
                  row.net_base, row.vat_first_base, row.vat_left_tran);
    rows.push_back(text);
  }
  dbi_close(handle, 0);
  EXPECT_EQ(rows, (std::vector<std::string>{"CP000006  S  SL INV0001 INV 30.00 6.00 6.00",
                                            "CP000007  S  SL INV0001 INV 70.00 14.01 14.01"}));
  list_free(&vat_list);
}

// Tax shares that cannot be written, their table gone, fail the document
// rather than leave its letters without them.
TEST_F(LetterGeneration, AShareTableThatCannotBeOpenedFailsTheDocument) {
  LinkedList vat_list{};
  start_tax_shares(&vat_list);
  // The table goes only after start() has created the company, so the failure arises when the
  // shares are written and not during the setup.
  ASSERT_TRUE(fixture::remove_table(run_->file("ce/cecpvat.m")));
  ASSERT_GE(dbi_beginx(), 0);
  create_payment_letters(call);
  EXPECT_NE(dbi_failedx(), nullptr);
  // Once the transaction is marked failed, the commit itself must refuse with a negative result.
  EXPECT_LT(dbi_commitx(), 0);
  list_free(&vat_list);
}

// Another user holds the letter counter, or the record that marks letters
// for posting, past an unattended run's wait: the order's transaction is
// marked failed, so nothing of it can commit.
TEST(LetterGenerationLocks, CounterHeldPastTheWaitFailsTheTransaction) {
  for (const char* held : {"CMLASTLETT", "CMLETTPOST"}) {
    // Each key gets a company of its own, so the first round leaves nothing for the second.
    // CMLETTPOST is added to the settings because its record must exist before it can be held.
    fixture::RunCompany company(std::string(settings) + "system CMLETTPOST \"NO\"\n", "letter_generation");
    std::filesystem::create_directory(company.file("op"));
    sysdir_rec counter{};
    char key[121] = "";
    std::snprintf(key, sizeof key, "%s", held);
    const int result = fixture::with_row_held(
        [&] { ASSERT_EQ(FileRead(0, 2, "D", 1, key, 1, &counter, 0), 1); }, [](char) {},
        [&] {
          // The wait is cut to 0.2, so the call gives up on the held row quickly.
          setenv("CYCLOR_LOCKWAIT", "0.2", 1);
          ophead_rec header{};
          slcust_rec customer{};
          slcust_xstruct customer_ext{};
          char remit_name[16] = "";
          letter_generation_call call;
          call.amount = 50.00;
          call.header = &header;
          call.customer = &customer;
          call.customer_ext = &customer_ext;
          call.document = "ORD1";
          call.invoice_no = "INV0001";
          call.invoice_date = "15/03/21";
          call.remit_name = remit_name;
          if (dbi_beginx() < 0) return 2;
          create_payment_letters(call);
          // The result tells the outcomes apart: 0 for a transaction marked failed, 1 for one left
          // unmarked, and 2 when it could not be started.
          return dbi_failedx() != nullptr ? 0 : 1;
        });
    EXPECT_EQ(result, 0) << held;
  }
}

TEST_F(LetterGeneration, MissingPaymentTypeOfATermEndsTheRunAsAFailure) {
  // The statement runs in a child process that is expected to exit, so start() has to be called
  // inside it. The company made there does not exist for the parent.
  EXPECT_EXIT(
      {
        start({"DA0417"});
        add_term("001", "30", 100.0, 0, "GONE");
        call.amount = 100.00;
        create_payment_letters(call);
      },
      testing::ExitedWithCode(1), "Payment type GONE is not on file");
}

TEST_F(LetterGeneration, ChargesOfAStoppedPrePassAreNotTakenOffTheLetters) {
  start({"DA0417"}, R"(
table cmcharge.m
row
charge_code "C1"
24 "Fee"
234 "FEES"
404 "V"
424 5.0
table cevat.m
table opdet.m
)");
  charge_letters_type();  // the order has one line
  const int lines = dbi_open(run_->file("op/opdet.m").c_str(), 1, 0, 0);
  opdet_rec line{};
  // The line's key is the order number padded to ten characters, then the line number
  // right-aligned in four.
  std::memcpy(line.order_no, "ORD1         1", 14);
  ASSERT_EQ(AWrite(lines, &line, sizeof line, 0), dbstatus::ok);
  add_term("001", "30", 50.0);
  // The starting value of -1 is one that no pass would give, so it shows whether the total was
  // set.
  double total = -1;
  letter_charges_total(100.00, header, customer, customer_ext, "ORD1", 2, lines, &total);
  EXPECT_DOUBLE_EQ(total, 5.00);
  // One letter at 50 per cent gives one charge of 5.00, written as a second line beside the
  // order's own.
  EXPECT_EQ(dbi_nrecords(lines), 2);
  // A second type below the minimum stops the pass: no charge lines, no total.
  set_minimum(60.00);
  add_term("002", "60", 20.0, 0, "LETR");
  add_term("003", "90", 30.0, 0, "LOW");
  run_->script("\r\r");
  letter_charges_total(100.00, header, customer, customer_ext, "ORD1", 2, lines, &total);
  // The total is set back to zero and does not keep the 5.00 of the first pass. The line count
  // stays at 2, since the stopped pass adds none.
  EXPECT_DOUBLE_EQ(total, 0);
  EXPECT_EQ(dbi_nrecords(lines), 2);
  dbi_close(lines, 0);
}

TEST_F(LetterGeneration, ChargesOfASalesLedgerInvoicesLettersAreAddedToThatInvoice) {
  start_with_charged_invoice();
  add_term("001", "30", 100.0);
  call.amount = 100.00;
  // The mode carries the key of the ledger invoice: batch in six characters, customer in eight and
  // invoice in ten. The page read below has the same key followed by its row number.
  call.mode = "SI0001C1      INV0001   ";
  ASSERT_EQ(create_payment_letters(call), 1);
  slinv_rec page{};
  ASSERT_TRUE(fixture::read_row(run_->file("sl/slinv.m"), "SI0001C1      INV0001   /001  ", &page, sizeof page));
  // The braces make a copy of the field, so the macro does not bind a reference into the record.
  EXPECT_EQ(double{page.amount}, 105.0);
  EXPECT_STREQ(page.nominal_code[1], "10-4000-20");
  EXPECT_EQ(double{page.value[1]}, 5.0);
}

// The rounding difference of the last letter carries the charges of its
// payment type too: the invoice's amount takes them with its lines.
TEST_F(LetterGeneration, TheChargesOfTheRoundingDifferenceReachTheInvoiceTotal) {
  start_with_charged_invoice();
  add_term("001", "30", 33.33);
  add_term("002", "60", 66.66);  // 99.99: the last letter takes 0.01 more
  call.amount = 100.00;
  call.mode = "SI0001C1      INV0001   ";
  ASSERT_EQ(create_payment_letters(call), 2);
  slinv_rec page{};
  ASSERT_TRUE(fixture::read_row(run_->file("sl/slinv.m"), "SI0001C1      INV0001   /001  ", &page, sizeof page));
  // The charge of 5.00 is counted three times: once for each of the two letters and once for the
  // 0.01 of rounding. The invoice rises from 100.00 to 115.00.
  EXPECT_EQ(double{page.value[1]}, 15.0);
  EXPECT_EQ(double{page.amount}, 115.0);
}

// Payment letters of the service modules' charge invoices: the terms of a
// contract's actual charge and of a service agreement's charge, numbered
// from the letter counter, queued in their directories' remittance files,
// and each run's charges in a work table of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/contract_charge_letters.h"
#include "src/cheques/held_table.h"
#include "src/cheques/letters/contract_letter_terms.h"
#include "src/cheques/letters/letter_charges.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/remittance_files.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// A contract K1; payment type CHG charges a fixed 5.00 a letter.
constexpr const char* charge_letters_company = R"(
system CMFILESDD "cm/"
system RBFILESDD "rb/"
system SBFILESDD "sb/"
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
table rbconth.m
row
contract_number "K1"
table sllett.m
table cmletts.m
table cmlettc.m
table cmpaycat.m
row
category "BILL"
letters_flag "Y"
due_date_kind "I"
table cmpaytyp.m
row
pay_type "CHG"
charge_code "C1"
table cmptypex.m
table cmcharge.m
row
charge_code "C1"
404 "V"
424 5.0
table cevat.m
table cecpvat.m
)";

// A charge term row: the charge key padded to its width and the term
// number, then the term.
std::string charge_term_row(const char* charge, int width, const char* term_no, const char* days, double apport,
                            const char* status) {
  // The row is built in a local buffer and returned as a std::string, so the caller gets its own
  // copy. Width 78 picks the contract table's field name, and the other width in use, 104, the
  // agreement table's.
  char row[512];
  // The precision as well as the width is set to the key width, so a short charge key is
  // blank-padded and a long one cut. The term number therefore lands at a fixed offset: for a
  // contract charge the 78 characters are followed by "001", which is where the backwards walk
  // below reads it from row.key + 78.
  std::snprintf(row, sizeof row,
                "row\n%s \"%-*.*s%s\"\nterms \"%s\"\napport %.1f\npayment_type \"CHG\"\nstatus_ind \"%s\"\n",
                width == 78 ? "contract_number" : "charge_key", width, width, charge, term_no, days, apport, status);
  return row;
}

// Contract K1's charge 1 has terms of 40 % at 30 days and 60 % at 60 days,
// its charge 2 one term without days; the agreement charge one term of
// everything at 10 days.
std::string charge_letters_fixture() {
  // A "table" line opens the table that the rows after it belong to, so the contract terms must
  // stay between rbacchp.m and sbacchgp.m. Charge 2 sorts directly after charge 1 and so also
  // serves as the neighbour that a walk over charge 1 must leave out.
  return std::string(charge_letters_company) + "table rbacchp.m\n" +
         charge_term_row("K1             USER1   GROUP1    CHARGE1", 78, "001", "30", 40.0, "A") +
         charge_term_row("K1             USER1   GROUP1    CHARGE1", 78, "002", "60", 60.0, "A") +
         charge_term_row("K1             USER1   GROUP1    CHARGE2", 78, "001", "", 100.0, "A") +
         "table sbacchgp.m\n" + charge_term_row("AGREEMENT1", 104, "001", "10", 100.0, "U");
}

// The fields are copied out of the letter row, because the scan below reads every letter into the
// same row.
struct charge_letter_seen {
  std::string number, due, status;
  double amount;
};

// Collects an invoice's letters in the order the scan returns them. The letters are looked up by
// customer and invoice, so an invoice without letters gives an empty vector, which the refusal
// tests rely on.
std::vector<charge_letter_seen> charge_letters_of(const char* invoice) {
  letters_session table;
  char key[19];
  // The key is the customer padded to 8 and the invoice padded to 10, 18 characters and the
  // terminator: "C1      RB0001    ".
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", "C1", invoice);
  std::vector<charge_letter_seen> seen;
  letter_rec row{};
  letter_ext extension{};
  // The flag is 1 for the first call, to start at the key, and 0 afterwards, to go on from the
  // letter before. The number is taken as 10 characters with its padding, hence the expected
  // "000042    ".
  for (int first = 1; next_letter_of_invoice(key, 0, &row, &extension, first); first = 0)
    seen.push_back({std::string(row.letter_no, 10), row.due_date, row.status, row.amount});
  return seen;
}

class ContractChargeLetters : public ::testing::Test {
 protected:
  // The run comes first, since the directories are made below its own root. Each test then fills
  // in the amount, charge key, invoice and, where it wants one, the charge table.
  void SetUp() override {
    run_ = std::make_unique<fixture::RunCompany>(charge_letters_fixture(), "charge_letters",
                                                 std::vector<std::string>{"DA0417"});
    for (const char* directory : {"work", "rb", "sb"}) std::filesystem::create_directories(run_->file(directory));
    std::snprintf(customer_.customer, sizeof customer_.customer, "C1");
    std::snprintf(reinterpret_cast<char*>(&customer_) + 459, 21, "ACC-123");
    call_.customer_code = "C1";
    call_.invoice_date = "15/03/21";
    // The call holds pointers to the fixture's members, not copies, so a test may still change
    // customer_ after SetUp and the letters will see it.
    call_.customer = &customer_;
    call_.customer_ext = &customer_ext_;
    call_.cm_paycat = "BILL";
    // The letter run writes the name of its remittance file here, and the tests use it afterwards
    // to find that file under rb/ or sb/.
    call_.remit_name = remit_name_;
  }
  std::unique_ptr<fixture::RunCompany> run_;
  slcust_rec customer_{};
  slcust_xstruct customer_ext_{};
  char remit_name_[16] = {};
  charge_letters_call call_;
};

}  // namespace

// An amount of 100.00 splits into 40.00 and 60.00 by the terms' percentages. 30 and 60 days after
// 15/03/21 give 14/04/21 and 14/05/21, and the counter goes from 000041 to 000043, one step a
// letter.
TEST_F(ContractChargeLetters, ContractChargeTermsMakeNumberedLettersQueuedInItsDirectory) {
  call_.amount = 100.00;
  call_.charge_key = "K1             USER1   GROUP1    CHARGE1";
  call_.invoice_no = "RB0001";
  // The table starts out unopened; the letter run creates it, which the check of its handle below
  // confirms.
  charge_work_table charges;
  call_.charges = &charges;
  EXPECT_EQ(create_contract_charge_letters(call_), 2);
  const std::vector<charge_letter_seen> seen = charge_letters_of("RB0001");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].number, "000042    ");
  EXPECT_EQ(seen[0].due, "14/04/21");
  EXPECT_EQ(seen[0].status, "A");
  EXPECT_DOUBLE_EQ(seen[0].amount, 40.00);
  EXPECT_EQ(seen[1].number, "000043    ");
  EXPECT_EQ(seen[1].due, "14/05/21");
  EXPECT_DOUBLE_EQ(seen[1].amount, 60.00);
  EXPECT_STREQ(SysKeyValue("CMLASTLETT", "10"), "000043    ");
  EXPECT_TRUE(fixture::table_exists(run_->file(std::string("rb/") + remit_name_)));
  // The two letters' charges are kept for the charge invoice.
  ASSERT_GE(charges.handle, 0);
  // Charges are summed in one row per payment type, keyed by the type padded to four characters.
  // Two letters of type CHG at 5.00 each make 10.00 in the first entry.
  charge_work_rec work{};
  char key[121] = "CHG ";
  ASSERT_EQ(dbi_read(charges.handle, 1, key, 1, 0, &work, sizeof work), 0);
  EXPECT_DOUBLE_EQ(work.amount[0], 10.00);
  charge_work_drop(&charges);
}

// The terms come last first, 002 before 001, and charge 2's row, which sorts higher, must not
// appear. Charge 1 holds the lowest keys of the table, so stepping past its first term runs off
// the start of the table.
TEST_F(ContractChargeLetters, TheChargeTermsWalkedBackwards) {
  held_table<contract_terms_file, 0> terms;
  const char* charge = "K1             USER1   GROUP1    CHARGE1";
  rbacchp_rec row{};
  std::vector<std::string> walked;
  while (previous_contract_term(charge, lockflag::none, &row)) walked.push_back(std::string(row.key + 78, 3));
  EXPECT_EQ(walked, (std::vector<std::string>{"002", "001"}));
  // Before the table's first row: -4, and the table at its highest key.
  EXPECT_FALSE(previous_contract_term(charge, lockflag::none, &row));
  EXPECT_EQ(*Geterrcode(), -4);
}

// The same charge is run twice with a different work table each time. The two paths must differ
// and both files must exist together, or one run's charges would be added to the other's.
TEST_F(ContractChargeLetters, TwoRunsKeepTheirChargesApartAndAMissingContractMakesNone) {
  charge_work_table first, second;
  call_.amount = 50.00;
  call_.charge_key = "K1             USER1   GROUP1    CHARGE2";
  call_.invoice_no = "RB0002";
  call_.charges = &first;
  EXPECT_EQ(create_contract_charge_letters(call_), 1);
  call_.invoice_no = "RB0003";
  call_.charges = &second;
  EXPECT_EQ(create_contract_charge_letters(call_), 1);
  EXPECT_STRNE(first.path, second.path);
  EXPECT_TRUE(fixture::table_exists(first.path));
  EXPECT_TRUE(fixture::table_exists(second.path));
  charge_work_drop(&first);
  charge_work_drop(&second);
  // A term without days is queued in class 13 whatever its amount.
  ASSERT_EQ(charge_letters_of("RB0002").size(), 1u);
  // The remittance file is opened with 1 and closed with 2. The queue key is the two-digit class
  // followed by the letter number padded to 10, so the first run's letter 000042 is found as
  // "13000042    ", although a second run has used remit_name_ since.
  ASSERT_GE(remit_file(remit_dir::rb, remit_name_, 1, 0), 0);
  remit_rec queued{};
  EXPECT_TRUE(remit_read(remit_dir::rb, "13000042    ", 0, &queued));
  remit_file(remit_dir::rb, remit_name_, 2, 0);
  // No contract K9 is on file. The run must return 0 and write no letter; the keystroke is
  // scripted before the call to answer the message it raises.
  call_.charge_key = "K9";
  call_.invoice_no = "RB0004";
  call_.charges = nullptr;
  run_->script("<ENTER>\n");
  EXPECT_EQ(create_contract_charge_letters(call_), 0);
  EXPECT_TRUE(charge_letters_of("RB0004").empty());
}

TEST_F(ContractChargeLetters, AgreementChargeTermsAndTheCustomersPaymentDays) {
  // Payment day 20 of the customer row moves the due date of 25/03/21.
  std::memcpy(reinterpret_cast<char*>(&customer_) + 725, "20", 3);
  // The agreement's single term takes 100 % of the 75.00, so one letter carries the whole amount.
  call_.amount = 75.00;
  call_.charge_key = "AGREEMENT1";
  call_.invoice_no = "SB0001";
  EXPECT_EQ(create_sb_charge_letters(call_), 1);
  const std::vector<charge_letter_seen> seen = charge_letters_of("SB0001");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].number, "000042    ");
  // 15/03/21 and 10 days give 25/03/21. Payment day 20 has already passed in March, so the date
  // moves on to 20/04/21.
  EXPECT_EQ(seen[0].due, "20/04/21");
  EXPECT_EQ(seen[0].status, "U");
  EXPECT_DOUBLE_EQ(seen[0].amount, 75.00);
  EXPECT_TRUE(fixture::table_exists(run_->file(std::string("sb/") + remit_name_)));
}

// A terms table that cannot be read (rows shorter than its terms) is told
// and makes no letters, rather than one letter of the whole amount.
TEST_F(ContractChargeLetters, UnreadableChargeTermsMakeNoLetters) {
  // Both letter runs take the same call block, so a function pointer lets one loop check the
  // contract and the agreement side.
  struct Case {
    const char* directory;
    const char* table;
    const char* charge_key;
    const char* invoice;
    int (*create)(const charge_letters_call&);
  };
  // Kept as a string of its own, so that the comparison after the loop is with the value from
  // before the runs.
  const std::string last_letter = SysKeyValue("CMLASTLETT", "10");
  for (const Case& c : {Case{"RBFILESDD", "rbacchp.m", "K1             USER1   GROUP1    CHARGE1", "RB0005",
                             create_contract_charge_letters},
                        Case{"SBFILESDD", "sbacchgp.m", "AGREEMENT1", "SB0005", create_sb_charge_letters}}) {
    SCOPED_TRACE(c.table);
    char path[512];
    // The path is worked out from the directory setting, so the table with short rows is created
    // where that setting points.
    evalpath(path, SysKeyValue(c.directory, "10"), c.table);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_GE(dbi_create(path, 0, 20, -1, 1, 0, 10, 0, 0), 0);
    run_->script("<ENTER>\n");
    call_.amount = 100.00;
    call_.charge_key = c.charge_key;
    call_.invoice_no = c.invoice;
    EXPECT_EQ(c.create(call_), 0);
    EXPECT_TRUE(charge_letters_of(c.invoice).empty());
    // The message is looked for together with the table's name, so the first round's message
    // cannot pass for the second's.
    EXPECT_NE(run_->capture().find(std::string("The rows could not be read: ") + c.table), std::string::npos);
  }
  EXPECT_EQ(SysKeyValue("CMLASTLETT", "10"), last_letter);  // no number taken
}

// Charge C1 is fixed, so 100.00 and 250.00 both cost 5.00. The first call creates the work table
// and the second adds to the same row, which then holds 10.00. Here the row is keyed by the charge
// code, not by a payment type as in the letter runs.
TEST_F(ContractChargeLetters, ChargeOfACodeIntoAWorkTableOfItsOwn) {
  charge_work_table work;
  EXPECT_DOUBLE_EQ(charge_to_work_file(100.0, 2, "C1", &work, ""), 5.00);
  EXPECT_DOUBLE_EQ(charge_to_work_file(250.0, 2, "C1", &work, ""), 5.00);
  ASSERT_GE(work.handle, 0);
  charge_work_rec row{};
  char key[121] = "C1  ";
  ASSERT_EQ(dbi_read(work.handle, 1, key, 1, 0, &row, sizeof row), 0);
  EXPECT_DOUBLE_EQ(row.amount[0], 10.00);
  run_->script("<ENTER>\n");
  EXPECT_DOUBLE_EQ(charge_to_work_file(100.0, 2, "ZZ", &work, ""), 0);  // "charge_not_found"
  // The path is copied before the drop, because it is needed afterwards to check that the file is
  // gone.
  const std::string path = work.path;
  charge_work_drop(&work);
  EXPECT_FALSE(fixture::table_exists(path));
}

// Receipts of cash entries: their entry and checks, numbers, printing and
// deletion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "platform/screen/forms.h"
#include "src/salesledger/receipts/cash_receipts.h"
#include "src/salesledger/receipts/receipt_rows.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Runs the receipt routines against a test company built from this text, then checks the stored
// rows, the captured messages and the spooled print. The entry tests open the caller's form before
// they call, and the keys given to the company answer the screen in order. The text ends with the
// empty receipt table, so a test adds receipts by appending rows to it. The last number on file is
// 41, so the first one allotted is 0000000042, while the one cash line is filed under R000000042.
const char* const receipts_company = R"(
system CHEQRTYPE "CHQ BACS"
system CASHRTYPE "CSH CHQ"
system CBLASTRECP "0000000041"
system CBFORMRECP "##########"
system AUTORECPRT "YES"
system CBFILESDD "cb/"
system OP_INSTAL "NO"
system LEGALPAPER ""
system BA_INSTAL "NO"
system WP_INSTAL "NO"
system CK_INSTAL "NO"
table cenatype.m
row
 type "023"
 validation "v"
table cenacode.m
row
 narr_key "023CHQ"
row
 narr_key "023CARD"
table slcust.m
row
 customer "CUST01"
 name "First Customer"
 address1 "1 High Street"
table cbbatch.m
row
 0 "CB000001R000000042  CUST01     1"
 334 "4000"
 352 "4100"
 734 75.5
 742 24.5
table cerect.m
)";

std::vector<cerect_rec> receipts_rows(const fixture::RunCompany& company) {
  return fixture::rows_of<cerect_rec>(company.file("ce/cerect.m"));
}

// Joins the files of the spool directory in whatever order the directory gives them, so callers
// search for text and do not rely on its position. Without a spool directory the result is empty,
// so a test that wants a text absent also looks for one that must be there.
std::string receipts_spool(const fixture::RunCompany& company) {
  std::stringstream text;
  if (!std::filesystem::exists(company.file("spool"))) return "";
  for (const auto& entry : std::filesystem::directory_iterator(company.file("spool")))
    text << std::ifstream(entry.path()).rdbuf();
  return text.str();
}

// The cash-book cheque program's screen, on which the new number shows.
struct receipts_caller {
  // The member is built before the constructor body and destroyed after the destructor body, so
  // the form is opened and closed while this app state is in force. The tests declare the caller
  // after the company, so it goes first.
  ScopedApp app{"cb", "pay_receipt_entry"};
  receipts_caller() { openform("main"); }
  ~receipts_caller() { closform("main"); }
};

// The first F9 tries to accept the receipt without a cheque number and is refused. ENTER answers
// the message, and then 12345, the date and a second F9 complete it.
TEST(CashReceipts, AChequeReceiptNeedsItsChequeAndIsPrintedWithItsBatch) {
  // A type in both lists is a cheque: its missing number keeps the cursor
  // there until it is given.
  fixture::RunCompany company(receipts_company, "receipts_cheque", std::vector<std::string>{},
                              "<F9>\n<ENTER>\n12345\n01/05/25<F9>\n");
  const receipts_caller caller;
  // Ten characters and a terminator: the entry writes the number it allots back into this buffer,
  // so it must be full size even when passed empty.
  char number[11] = "";
  // An accepted receipt gives -1; an abandoned or refused one gives 0.
  ASSERT_EQ(receipt_entry("cb", "CUST01", number, "CHQ", "CB000001", "BANK1", "01/05/25", "GBP", "", 100.0, 2,
                          "Walk-in"),
            -1)
      << company.capture();
  EXPECT_STREQ(number, "0000000042");
  EXPECT_NE(company.capture().find("Give the cheque number"), std::string::npos) << company.capture();
  std::vector<cerect_rec> rows = receipts_rows(company);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].printed, "n");
  EXPECT_EQ(std::string(rows[0].source_ledger, 2), "cb");
  EXPECT_STREQ(rows[0].cheque_number, "12345");
  // The customer's own row supplies the name and address, in place of the "Walk-in" passed to the
  // entry.
  EXPECT_STREQ(rows[0].payer_name, "First Customer");
  EXPECT_STREQ(rows[0].payer_address[0], "1 High Street");

  EXPECT_EQ(receipts_print_batch("cb", "CB000001"), -1);
  // The earlier rows are copies taken before printing, so they are read again to see the flag turn
  // from "n" to "y".
  rows = receipts_rows(company);
  EXPECT_STREQ(rows[0].printed, "y");
  EXPECT_NE(receipts_spool(company).find("12345"), std::string::npos) << receipts_spool(company);
}

// The keys clear the offered CHQ and type CARD. The expiry 12-25 is refused, ENTER answers the
// message, and CLEAR empties the field so that 12/25 replaces the old text.
TEST(CashReceipts, ACardReceiptChecksItsExpiryAndNeverPrintsTheWholeNumber) {
  fixture::RunCompany company(receipts_company, "receipts_card", std::vector<std::string>{},
                              "<CLEAR>CARD\n4111222233334444\n12-25\nAUTH1<F9>\n<ENTER>\n<CLEAR>12/25<F9>\n");
  const receipts_caller caller;
  char number[11] = "R000000042";
  ASSERT_EQ(receipt_entry("cb", "CUST01", number, "CHQ", "CB000001", "BANK1", "01/05/25", "GBP", "", 100.0, 2, ""),
            -1)
      << company.capture();
  EXPECT_NE(company.capture().find("MM/YY"), std::string::npos) << company.capture();
  ASSERT_EQ(receipts_rows(company).size(), 1u);
  EXPECT_STREQ(receipts_rows(company)[0].expiry_date, "12/25");
  EXPECT_EQ(receipts_print_batch("cb", "CB000001"), -1);
  const std::string print = receipts_spool(company);
  // Sixteen digits print as twelve stars and the last four. The check for the whole number's
  // absence would pass on an empty print, so both are needed.
  EXPECT_NE(print.find("************4444"), std::string::npos) << print;
  EXPECT_EQ(print.find("4111222233334444"), std::string::npos) << print;
  // The cash reference is the receipt number given; its batch line lists
  // the distributions.
  EXPECT_NE(print.find("75.50"), std::string::npos) << print;
}

// Each of the two entries takes one F1. The first is allotted 0000000042 and loses its row, but
// the counter has already moved on, so the second gets 0000000043.
TEST(CashReceipts, AnAbandonedNewReceiptLeavesNoRowButUsesItsNumber) {
  fixture::RunCompany company(receipts_company, "receipts_abandon", std::vector<std::string>{}, "<F1>\n<F1>\n");
  const receipts_caller caller;
  char number[11] = "";
  EXPECT_EQ(receipt_entry("cb", "CUST01", number, "CHQ", "CB000001", "", "", "", "", 1.0, 2, ""), 0);
  EXPECT_TRUE(receipts_rows(company).empty());
  char next[11] = "";
  EXPECT_EQ(receipt_entry("cb", "CUST01", next, "CHQ", "CB000001", "", "", "", "", 1.0, 2, ""), 0);
  EXPECT_STREQ(next, "0000000043");
}

// A payer whose row cannot be read refuses the receipt, told, rather than
// store it under the given name without an address; a number given for a
// new receipt leaves no row behind.
TEST(CashReceipts, AnUnreadablePayerRefusesTheReceipt) {
  // The empty case has the entry allot a number, the other brings its own. The value also goes
  // into the company's name, which keeps the two runs apart.
  for (const char* given : {"", "R000000042"}) {
    SCOPED_TRACE(given);
    fixture::RunCompany company(receipts_company, std::string("receipts_unreadable_payer") + given,
                                std::vector<std::string>{}, "<ENTER>\n<F1>\n");
    // The customer table holds one row, so exactly one must be damaged; otherwise the payer would
    // still be readable and the refusal would not be tested.
    ASSERT_EQ(fixture::damage_rows(company.file("sl/slcust.m")), 1);
    const receipts_caller caller;
    char number[11];
    std::snprintf(number, sizeof number, "%s", given);
    EXPECT_EQ(receipt_entry("cb", "CUST01", number, "CHQ", "CB000001", "", "", "", "", 1.0, 2, "Walk-in"), 0);
    EXPECT_TRUE(receipts_rows(company).empty());
    EXPECT_NE(company.capture().find("Customer CUST01 cannot be read"), std::string::npos) << company.capture();
  }
}

// A new receipt that cannot be erased again, when the payer cannot be read
// or the entry is abandoned, is told as left on file.
TEST(CashReceipts, ANewReceiptThatCannotBeErasedIsTold) {
  struct erasure {
    const char* tag;
    bool damaged_payer;
    const char* keys;
  };
  // In the payer case the two ENTERs answer the unreadable customer and then the failed erasure.
  // In the abandon case F1 leaves the entry and ENTER answers the failed erasure.
  for (const erasure& c : {erasure{"payer", true, "<ENTER>\n<ENTER>\n"}, erasure{"abandon", false, "<F1>\n<ENTER>\n"}}) {
    SCOPED_TRACE(c.tag);
    fixture::RunCompany company(receipts_company, std::string("receipts_not_erased_") + c.tag,
                                std::vector<std::string>{}, c.keys);
    if (c.damaged_payer) {
      ASSERT_EQ(fixture::damage_rows(company.file("sl/slcust.m")), 1);
    }
    // Deletion alone is refused: the entry can still store its row, and the failed erasure then
    // leaves that one row for the count below.
    ASSERT_TRUE(fixture::refuse_changes(company.file("ce/cerect.m"), "DELETE"));
    const receipts_caller caller;
    char number[11] = "";
    EXPECT_EQ(receipt_entry("cb", "CUST01", number, "CHQ", "CB000001", "", "", "", "", 1.0, 2, "Walk-in"), 0);
    EXPECT_EQ(receipts_rows(company).size(), 1u);
    EXPECT_NE(company.capture().find("Receipt 0000000042 could not be erased"), std::string::npos)
        << company.capture();
  }
}

// Starts with three receipts in CB000001 and one in CB000002. Kind 3 removes the receipt of the
// given number, leaving three. Kind 1 goes by customer and cash reference, so CUST02's receipt
// goes while CUST01's with the same REF1 stays, leaving two. Kind 4 needs only the batch and takes
// the rest of it.
TEST(CashReceipts, DeletionByKind) {
  std::string rows = std::string(receipts_company);
  for (const char* key : {"CUST01  R000000001", "CUST01  R000000002", "CUST02  R000000003"}) {
    // The key is the payer padded to eight characters and then the receipt number, so "CUST01
    // R000000001" splits at offset 8 into the two columns.
    rows += std::string("row\n payer \"") + std::string(key, 8) + "\"\n receipt_number \"" + (key + 8) +
            "\"\n source_ledger \"cb\"\n source_reference \"CB000001\"\n cash_reference \"REF1\"\n";
  }
  rows += "row\n payer \"CUST01\"\n receipt_number \"R000000009\"\n source_ledger \"cb\"\n source_reference "
          "\"CB000002\"\n";
  fixture::RunCompany company(rows, "receipts_delete");
  EXPECT_EQ(receipts_delete(3, "cb", "CB000001", "CUST01", "", "R000000002"), 1);
  EXPECT_EQ(receipts_rows(company).size(), 3u);
  EXPECT_EQ(receipts_delete(1, "cb", "CB000001", "CUST02", "REF1", ""), 1);
  EXPECT_EQ(receipts_rows(company).size(), 2u);
  EXPECT_EQ(receipts_delete(4, "cb", "CB000001", "", "", ""), 1);
  const std::vector<cerect_rec> left = receipts_rows(company);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_STREQ(left[0].receipt_number, "R000000009");  // another batch's
}

TEST(CashReceipts, AReceiptHeldPastTheWaitStopsTheDeletion) {
  const std::string rows = std::string(receipts_company) +
                           "row\n payer \"CUST01\"\n receipt_number \"R000000001\"\n source_ledger \"cb\"\n "
                           "source_reference \"CB000001\"\n";
  fixture::RunCompany company(rows, "receipts_held");
  // Shortens the wait so that the held row is given up on quickly. The check made under the lock
  // is not fatal, so the variable is still removed afterwards and does not reach later tests.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("ce/cerect.m"), "CUST01  R000000001",
                                    [&] { EXPECT_EQ(receipts_delete(4, "cb", "CB000001", "", "", ""), 0); });
  unsetenv("CYCLOR_LOCKWAIT");
  // The refused deletion must leave the receipt whole; once the other process has let go, the same
  // call succeeds.
  EXPECT_EQ(receipts_rows(company).size(), 1u);
  EXPECT_EQ(receipts_delete(4, "cb", "CB000001", "", "", ""), 1);
  EXPECT_TRUE(receipts_rows(company).empty());
}

// A receipt table that is there but cannot be opened is not made again nor
// taken for one without receipts: deleting, printing or entering stops the
// run naming it rather than answering as though it were done.
TEST(CashReceipts, AReceiptTableThatCannotBeOpenedStopsTheRun) {
  const std::string rows = std::string(receipts_company) +
                           "row\n payer \"CUST01\"\n receipt_number \"R000000001\"\n source_ledger \"cb\"\n "
                           "source_reference \"CB000001\"\n";
  fixture::RunCompany company(rows, "receipts_damaged");
  ASSERT_TRUE(fixture::damage_table(company.file("ce/cerect.m")));
  // The call runs in a child process. Were it to return, the child would exit with 0 or 2, so code
  // 1 shows that the run stopped itself, and its error output must name the table.
  EXPECT_EXIT(std::exit(receipts_delete(4, "cb", "CB000001", "", "", "") == 1 ? 0 : 2), testing::ExitedWithCode(1),
              "cerect.m");
  EXPECT_EXIT(std::exit(receipts_print_batch("cb", "CB000001") == -1 ? 0 : 2), testing::ExitedWithCode(1),
              "cerect.m");
  // The table is mended before it is read: had either call made it anew, the receipt would be gone
  // and the count would be 0.
  ASSERT_TRUE(fixture::mend_table(company.file("ce/cerect.m")));
  EXPECT_EQ(receipts_rows(company).size(), 1u);
}

// A sales-ledger receipt lists the distributions of the invoices its cash
// entry settled, the payer's own only.
TEST(CashReceipts, ASalesLedgerReceiptListsThePayersInvoices) {
  // The first row falls into the receipt table that ends the company text. An owner is the payer
  // padded to eight characters plus the cash reference. Only INV0001 meets both conditions:
  // INV0002 is settled by CASH01 but belongs to CUST02, and INV0003 is CUST01's but settled by
  // CASH02.
  const std::string rows = std::string(receipts_company) + R"(row
 payer "CUST01"
 receipt_number "R000000005"
 source_ledger "sl"
 source_reference "SL000001"
 cash_reference "CASH01"
table slxref.m
row
 owner "CUST01  CASH01"
 settled_item "INV0001"
row
 owner "CUST01  CASH01"
 settled_item "INV0002"
row
 owner "CUST01  CASH02"
 settled_item "INV0003"
table slinv.m
row
 batch "B00001"
 customer "CUST01"
 invoice "INV0001"
 row_number "     1"
 142 "4000-CODE"
 160 "4100-CODE"
 902 60.0
 910 40.0
row
 batch "B00001"
 customer "CUST02"
 invoice "INV0002"
 row_number "     1"
 142 "7777-OTHER"
 902 99.0
row
 batch "B00001"
 customer "CUST01"
 invoice "INV0003"
 row_number "     1"
 142 "8888-LATER"
 902 5.0
)";
  fixture::RunCompany company(rows, "receipts_sales");
  const receipts_caller caller;
  EXPECT_EQ(receipts_print_batch("sl", "SL000001"), -1);
  const std::string print = receipts_spool(company);
  EXPECT_NE(print.find("4000-CODE"), std::string::npos) << print;
  EXPECT_NE(print.find("4100-CODE"), std::string::npos) << print;
  EXPECT_EQ(print.find("7777-OTHER"), std::string::npos) << print;  // another customer's invoice
  EXPECT_EQ(print.find("8888-LATER"), std::string::npos) << print;  // another cash entry's
}

}  // namespace

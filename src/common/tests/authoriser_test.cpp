// The authoriser of a purchase invoice: the right and limit of purchasing
// users, the form with its browse, and the authorisation rows.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "src/purchasing/authoriser.h"
#include "tools/run_company.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/ledger_history.h"
#include "tools/test_rows.h"

namespace {

const char* const users = R"(
system POFILESDD "po/"
system PO_INSTAL "YES"
system POPLAUTVAL "YES"
table pouser
row
  user_id "U1"
  9 "Una Smith"
  61 "Y"
  116 100.0
row
  user_id "U2"
  9 "Ben Brown"
  61 "N"
  116 500.0
)";

TEST(Authoriser, TheRightAndTheLimitOfTheUser) {
  fixture::RunCompany company(users, "authoriser_check", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_EQ(authoriser_check("pl", "U1", 100.0, 1, 0), -1);             // the limit itself
  EXPECT_EQ(authoriser_check("pl", "U1", 100.0000000001, 1, 0), -1);    // past the ninth decimal: unseen
  EXPECT_EQ(authoriser_check("pl", "U1", 100.000000001, 1, 0), 0);      // the ninth decimal above
  EXPECT_EQ(authoriser_check("pl", "U2", 10.0, 1, 0), 0);
  EXPECT_EQ(authoriser_check("pl", "U9", 10.0, 1, 0), 0);
  EXPECT_EQ(authoriser_check("pl", "U9", 10.0, 1, 1), 0);               // quiet: no pop-up
  EXPECT_EQ(authoriser_check("pl", "U9", 10.0, 0, 0), -1);              // no check asked
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The invoice is above the limit of U1"), std::string::npos);
  EXPECT_NE(capture.find("U2 may not authorise invoices"), std::string::npos);
  EXPECT_NE(capture.find("U9 is not a purchasing user"), std::string::npos);
  EXPECT_EQ(capture.find("--- wait 4"), std::string::npos);
}

TEST(Authoriser, EveryAuthoriserWithoutPurchaseOrders) {
  fixture::RunCompany company("system PO_INSTAL \"NO\"\nsystem POPLAUTVAL \"YES\"\n", "authoriser_no_po");
  EXPECT_EQ(po_authorising("pl"), 0);
  EXPECT_EQ(po_authorising("po"), -1);
  char code[11] = "NOBODY", date[9] = "";
  EXPECT_EQ(validate_authoriser("pl", code, date, 1e9, 0, 2), -1);  // no form, no pop-up
}

TEST(Authoriser, TheFormAsksUntilTheAuthoriserIsValidOrLeft) {
  // Mode 1: the code passed in fails, so the form asks: F2 browses and
  // chooses U2 (no right), then U1 is typed and accepted.
  fixture::RunCompany company(users, "authoriser_form", {},
                         "<ENTER>\n<F2>\n<DOWN>\n<F9>\n<F9>\n<ENTER>\nU1\n01/03/25<F9>\n");
  char code[11] = "U0", date[9] = "";
  EXPECT_EQ(validate_authoriser("pl", code, date, 50.0, 0, 1), -1);
  EXPECT_STREQ(code, "U1");
  EXPECT_STREQ(date, "01/03/25");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("U0 is not a purchasing user"), std::string::npos);
  EXPECT_NE(capture.find("Purchasing users"), std::string::npos);
  EXPECT_NE(capture.find("U2 may not authorise invoices"), std::string::npos);
}

TEST(Authoriser, LeavingTheFormPutsBackWhatWasPassedIn) {
  fixture::RunCompany company(users, "authoriser_left", {}, "U2\n02/03/25<F1>\n");
  char code[11] = "U1", date[9] = "01/03/25";
  EXPECT_EQ(validate_authoriser("pl", code, date, 50.0, 0, 0), 0);
  EXPECT_STREQ(code, "U1");
  EXPECT_STREQ(date, "01/03/25");
}

TEST(Authoriser, AnInvoicesAuthorisationRowIsDeleted) {
  fixture::RunCompany company(std::string(users) + "table poinvha\nrow\n invoice_key \"S1      INV1\"\n",
                         "authorisation_rows");
  char key[121] = "S1      INV1          ";
  poinvha_rec row{};
  ASSERT_TRUE(FileRead(poinvha_file, 1, "D", 1, key, 0, &row, 0));
  invoice_authorisation_delete(key);
  invoice_authorisation_delete("S1      NOSUCH        ");
  EXPECT_FALSE(FileRead(poinvha_file, 1, "D", 1, key, 0, &row, 0));
}

// Without purchase orders the legend offers no F2: the key does not end the
// input (nor open the browse of the users).
TEST(Authoriser, NoBrowseOfTheUsersWithoutPurchaseOrders) {
  std::string tables = users;
  const std::string yes = "PO_INSTAL \"YES\"";
  tables.replace(tables.find(yes), yes.size(), "PO_INSTAL \"NO\"");
  fixture::RunCompany company(tables, "authoriser_no_f2", {}, "<F2>\nU2<F9>\n<F1>\n");
  char code[11] = "", date[9] = "01/03/25";
  EXPECT_EQ(validate_authoriser("pl", code, date, 50.0, 0, 0), -1);
  EXPECT_STREQ(code, "U2");
  EXPECT_EQ(company.capture().find("Purchasing users"), std::string::npos) << company.capture();
}

// The name beside the code is that of the code asked: a code not on file
// shows none, not the name of the code asked before.
TEST(Authoriser, ACodeNotOnFileShowsNoName) {
  fixture::RunCompany company(users, "authoriser_name", {}, "U9<F9>\n<ENTER>\n<F1>\n");
  char code[11] = "U2", date[9] = "01/03/25";
  EXPECT_EQ(validate_authoriser("pl", code, date, 50.0, 0, 0), 0);
  const std::string capture = company.capture();
  const std::size_t refused = capture.find("U9 is not a purchasing user");
  ASSERT_NE(refused, std::string::npos) << capture;
  EXPECT_NE(capture.rfind("Ben Brown", refused), std::string::npos) << capture;
  EXPECT_EQ(capture.find("Ben Brown", refused), std::string::npos) << capture;
}

// A users table that cannot be read is said as such, not taken for a user
// not on file; the authoriser is not valid.
TEST(Authoriser, AnUnreadableUsersTableIsNotAUserNotOnFile) {
  fixture::RunCompany company(users, "authoriser_unreadable", {}, "<ENTER>\n");
  ASSERT_TRUE(fixture::damage_table(company.file("po/pouser.m")));
  EXPECT_EQ(authoriser_check("pl", "U1", 10.0, 1, 0), 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The purchasing users could not be read"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("not a purchasing user"), std::string::npos) << capture;
}

}  // namespace

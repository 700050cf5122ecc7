// The address choice offers the lists of the installed ledgers.
#include <gtest/gtest.h>

#include <string>

#include "src/cheques/details/address_pick.h"
#include "tools/run_company.h"

// Only PL_INSTAL is set, so the suppliers' list must show and the customers' list must not, while
// the general addresses show as well. Leaving with F1 makes pick_address give 0.
TEST(AddressPick, OnlyTheInstalledLedgersListsAreOffered) {
  fixture::RunCompany run("system PL_INSTAL \"YES\"\n", "address_pick", {}, "<F1>\n");
  char code[11] = "";
  char lines[6][33] = {};
  EXPECT_EQ(pick_address(code, lines), 0);
  const std::string screen = run.capture();
  EXPECT_NE(screen.find("Suppliers by code"), std::string::npos) << screen;
  EXPECT_NE(screen.find("General addresses"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Customers by code"), std::string::npos) << screen;
}

TEST(AddressPick, WithNoLedgerTheClientsAddressIsChosenWithItsLines) {
  fixture::RunCompany run("table ceaddr.m\nrow\n  code \"DEPOT\"\n  name \"Main depot\"\n  address \"1 Quay Street\"\n",
                          "address_pick_general", {}, "<F9>\n");
  char code[11] = "";
  char lines[6][33] = {};
  EXPECT_EQ(pick_address(code, lines), -1);
  // Only the first five characters are compared, so whatever follows the code in its 11-byte
  // buffer does not matter. The name fills the first line and the address starts on the second.
  EXPECT_EQ(std::string(code, 5), "DEPOT");
  EXPECT_STREQ(lines[0], "Main depot");
  EXPECT_STREQ(lines[1], "1 Quay Street");
  const std::string screen = run.capture();
  EXPECT_NE(screen.find("Clients"), std::string::npos) << screen;
}

// The project a customer's movements are posted to: the project of the
// purchasing location named in the customer's extension (with DA0432).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "src/purchasing/polocs_table.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/customer_project.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

// Three rows form a chain: the customer CUST01, its extension naming LOC1, and the location LOC1
// holding PRJ9. The lookup has to follow both links to return the project.
TEST(CustomerProjectCode, TheProjectOfTheCustomersLocation) {
  stock_fixture::StockCompany company("customer_project");
  company.build({{"SLFILESDD", "sl"}, {"POFILESDD", "po"}});
  company.install("DA0432\n");
  // The directories must exist before the tables are created in them; sl holds both customer
  // tables and po the locations.
  for (const char* dir : {"sl", "po"}) std::filesystem::create_directories(company.dir() + "/" + dir);
  const std::string customers = company.dir() + "/sl/slcust.m", locations = company.dir() + "/sl/slcustloc.m",
                    projects = company.dir() + "/po/polocs.m";
  ASSERT_GE(dictionary::create_table("slcust", customers.c_str()), 0);
  ASSERT_GE(dictionary::create_table("slcustloc", locations.c_str()), 0);
  ASSERT_GE(dictionary::create_table("polocs", projects.c_str()), 0);
  slcust_rec customer{};
  std::snprintf(customer.customer, sizeof customer.customer, "%-8.8s", "CUST01");
  company.write(customers, &customer, sizeof customer);
  char location[23] = {};  // the customer's key blank-padded to 10, internal flag at 10, location at 12
  std::memcpy(location, "CUST01    ", 10);
  // The size 11 is ten characters and the terminator: LOC1 and six blanks fill bytes 12 to 21, and
  // the terminator takes byte 22, the last of the buffer.
  std::snprintf(location + 12, 11, "%-10.10s", "LOC1");
  company.write(locations, location, sizeof location);
  polocs_rec row{};
  std::snprintf(row.location, sizeof row.location, "%-10.10s", "LOC1");
  std::snprintf(row.project, sizeof row.project, "PRJ9");
  company.write(projects, &row, sizeof row);

  EXPECT_STREQ(CustomerProjectCode("CUST01"), "PRJ9");
  // An unknown or blank customer gives an empty string, not a null pointer, which this comparison
  // would reject.
  EXPECT_STREQ(CustomerProjectCode("NOBODY"), "");
  EXPECT_STREQ(CustomerProjectCode("        "), "");
}

}  // namespace

// A table's rows shown as named fields: what a run wrote, readable, and a
// zero byte inside a text made visible.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/table_handle.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/fixture.h"
#include "tools/table_rows.h"
#include "tools/test_company.h"

namespace {

const char* const kCustomers =
    "system SLFILESDD \"sl/\"\n"
    "table slcust.m\n"
    "row\n"
    "  customer \"CUST01\"\n"
    "  name \"First Customer Ltd\"\n"
    "  credit_limit -2.0\n";

TEST(TableRows, EachRowItsColumnsByName) {
  fixture::TestCompany company(kCustomers, "rows-shown");
  const std::string text = fixture::table_rows_text(company.file("sl/slcust.m"));
  EXPECT_EQ(text.rfind("table slcust.m\nrow\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n  customer \"CUST01\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  name \"First Customer Ltd\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  credit_limit -2.00\n"), std::string::npos) << text;

  // A key padded with zero bytes where blanks belong shows them.
  {
    const TableHandle table(dbi_open(company.file("sl/slcust.m").c_str(), 2, 0, 0));
    slcust_rec row{};
    std::memcpy(row.customer, "AB\0\0\0\0\0X", 8);
    ASSERT_GE(dbi_write(table.handle(), &row, sizeof row, 0), 0);
  }
  EXPECT_NE(fixture::table_rows_text(company.file("sl/slcust.m")).find("  customer \"AB\\0\\0\\0\\0\\0X\""),
            std::string::npos);
}

// A repeated column shows each of its values on a line of its own, which a
// fixture takes back; the sales history and its summary show every column.
TEST(TableRows, RepeatedColumnsValueByValueAndEveryColumnOfTheHistory) {
  const std::string directories = "system SLFILESDD \"sl/\"\nsystem OPFILESDD \"op/\"\n";
  const std::string rows = R"(
table slinv.m
row
  batch "SIINST"
  nominal_code[1] "100-0001"
  nominal_code[2] "220-0001"
table opsahist.m
row
  customer "HARB01"
  product "WIDGET"
  value 8166.75
  cost 199.09
  header_codes[2] "TRADE"
table opsasumm.m
row
  key1 "HARB01  01WIDGET"
  value[1] 110.0
  value[2] 110.0
  quantity[2] 5.0
)";
  fixture::TestCompany company(directories + rows, "rows-repeated");
  const std::string invoices = fixture::table_rows_text(company.file("sl/slinv.m"));
  EXPECT_NE(invoices.find("\n  nominal_code[1] \"100-0001\"\n  nominal_code[2] \"220-0001\"\n"), std::string::npos)
      << invoices;
  const std::string history = fixture::table_rows_text(company.file("op/opsahist.m"));
  for (const char* shown : {"\n  customer \"HARB01\"\n", "\n  product \"WIDGET\"\n", "\n  value 8166.75\n",
                            "\n  cost 199.09\n", "\n  header_codes[1] \"\"\n  header_codes[2] \"TRADE\"\n",
                            "\n  bundle_flag \"\"\n"})
    EXPECT_NE(history.find(shown), std::string::npos) << shown << history;
  const std::string summary = fixture::table_rows_text(company.file("op/opsasumm.m"));
  EXPECT_NE(summary.find("\n  value[1] 110.00\n  value[2] 110.00\n  quantity[1] 0.00\n  quantity[2] 5.00\n"),
            std::string::npos)
      << summary;

  // What it shows is fixture text: a company made of it shows the same.
  fixture::TestCompany again(directories + invoices + history + summary, "rows-repeated-again");
  EXPECT_EQ(fixture::table_rows_text(again.file("sl/slinv.m")), invoices);
  EXPECT_EQ(fixture::table_rows_text(again.file("op/opsahist.m")), history);
  EXPECT_EQ(fixture::table_rows_text(again.file("op/opsasumm.m")), summary);
}

TEST(TableRows, AFileWithoutADefinitionOrATableIsNamed) {
  fixture::TestCompany company(kCustomers, "rows-refused");
  try {
    (void)fixture::table_rows_text(company.file("nosuch.m"));
    ADD_FAILURE() << "no error";
  } catch (const fixture::Error& e) {
    EXPECT_NE(e.message().find("no table definition is registered for nosuch.m"), std::string::npos) << e.message();
  }
  try {
    (void)fixture::table_rows_text(company.file("sl/slitem.m"));  // described, never made
    ADD_FAILURE() << "no error";
  } catch (const fixture::Error& e) {
    EXPECT_NE(e.message().find("cannot be opened"), std::string::npos) << e.message();
  }
}

}  // namespace

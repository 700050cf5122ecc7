// The customers' direct-debit details (slddebi.m) follow narrative type
// "079": the switch asks for the type and a code of it, and the customer's
// extension table is in use when both are on file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/run_company.h"

namespace {

// The file number by which FXSelect picks the direct-debit extension among those of the customer
// table.
constexpr int kSlddebi = 1192;

std::string narratives(bool with_type, const char* code_key) {
  std::string text = "table cenatype.m\n";
  // Type "080" is written in any case, so without "079" the type table is still not empty and a
  // search must compare what it finds.
  if (with_type) text += "row\ntype \"079\"\nvalidation \"v\"\n";
  text += "row\ntype \"080\"\nvalidation \"v\"\ntable cenacode.m\n";
  if (code_key) text += std::string("row\nnarr_key \"") + code_key + "\"\n";
  return text;
}

}  // namespace

TEST(NarrativeType079, NeedsTheTypeAndACodeOfIt) {
  const struct {
    const char* name;
    bool with_type;
    const char* code_key;
    // In use is -1, not 1, so callers must test for nonzero.
    int answer;
  } cases[] = {
      {"type and code", true, "079DD01", -1},
      {"no such type", false, "079DD01", 0},
      {"no code of the type", true, nullptr, 0},
      {"only a code of a later type", true, "080DD01", 0},
  };
  // In the last case the first code at or after "079" is "080DD01". It must not count, so the
  // code's type has to be checked and not just whether a row was found.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(narratives(c.with_type, c.code_key), "narrative079");
    EXPECT_EQ(NarrativeType079InUse(), c.answer);
  }
}

TEST(NarrativeType079, CustomersDirectDebitExtensionIsActive) {
  fixture::RunCompany company(narratives(true, "079DD01") + "table slcust.m\ntable slddebi.m\n", "narrative079_ext");
  // Both the narrative rows and the slddebi.m table are in this company; one active extension is
  // then expected.
  EXPECT_EQ(FXActiveCount(slcust_file_no), 1);
  slcust_rec customer{};
  std::snprintf(customer.customer, sizeof customer.customer, "%-8.8s", "CUST01");
  slcust_xstruct ext{};
  std::strcpy(ext.bacs_prev, "01");
  std::strcpy(ext.bacs_next, "17");
  // The extension is selected ahead of the write and again ahead of the read, so neither relies on
  // an earlier selection.
  FXSelect(slcust_file_no, kSlddebi);
  ASSERT_EQ(FileWritex(slcust_file_no, 2, -1, &customer, &ext, 0, 0, sizeof ext), 1);

  char key[121];
  // The key is blank-padded to 8 characters just as the customer was when written, so that the
  // exact read matches it.
  std::snprintf(key, sizeof key, "%-8.8s", "CUST01");
  // A separate zeroed structure: the two values can come from the file alone, not from what was
  // written above.
  slcust_xstruct read{};
  FXSelect(slcust_file_no, kSlddebi);
  ASSERT_EQ(FileReadx(slcust_file_no, 1, -1, "D", 1, key, 0, &customer, &read, 0, 0, sizeof read), 1);
  EXPECT_STREQ(read.bacs_prev, "01");
  EXPECT_STREQ(read.bacs_next, "17");
}

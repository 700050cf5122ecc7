// What a purchase order takes from a purchase contract: its comment lines
// and the product test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/mrp/purchasing/contract_order_lines.h"
#include "src/mrp/purchasing/contract_tables.h"
#include "src/purchasing/po_line_table.h"
#include "tools/run_company.h"

namespace {

// Contract C1 with comment lines 2 and 5 and stock line 1 of 01/P1; C2
// with a comment line of its own; order PO1 with lines 1 and 2.
constexpr const char* order_lines_company = R"(
system POFILESDD "po/"
table poschddm.m
row
  warehouse "01"
  product "P1"
  contract "C1"
  line_type "S"
  line_no "   1"
row
  contract "C1"
  line_type "C"
  line_no "   2"
row
  contract "C1"
  line_type "C"
  line_no "   5"
row
  contract "C2"
  line_type "C"
  line_no "   1"
table poschedd.m
table poschddc.m
table podet.m
row
  0 "PO1          1"
row
  0 "PO1          2"
)";

// Stores a comment line whose text lies in the row's extension. These rows are written here, while
// the fixture text lists the same lines in poschddm.m by type, so the numbers used must agree with
// that list.
void order_lines_comment(const char* contract, int number, const char* text) {
  poschedd_rec line{};
  char key[121];
  // Room for four digits and the terminator; a longer number would be cut.
  char number_text[5];
  std::snprintf(number_text, sizeof number_text, "%4d", number);
  contract_line_key(key, contract, number_text);
  // The row begins with its key of contract, day and line number, so the first 20 bytes of the
  // built key fill all three.
  std::memcpy(&line, key, 20);
  line.line_type = 'C';
  std::memcpy(line.module, "PO ", 3);
  poschedd_xstruct extension{};
  std::snprintf(extension.description, sizeof extension.description, "%s", text);
  FXSelect(poschedd_file, -1);
  ASSERT_TRUE(FileWritex(poschedd_file, 2, -1, &line, &extension, 0, 0, 0));
}

// Answers "(none)" when the line cannot be read, which lets a test show where the order ends. For
// a line found it also checks the type and that the warehouse holds the "PO " that the contract
// line had as its module.
std::string order_lines_text(int number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10s%4d", "PO1", number);
  podet_rec row{};
  if (!FileRead(podet_file, 1, "D", 1, key, 0, &row, 0)) return "(none)";
  EXPECT_EQ(row.line_type, 'C');
  EXPECT_EQ(std::string(row.warehouse, 3), "PO ");
  return row.second_description;
}

TEST(ContractOrderLines, CommentLinesFollowTheOrdersLastLine) {
  fixture::RunCompany company(order_lines_company, "contract_comments", {"DA0534"});
  order_lines_comment("C1", 2, "Deliver to gate 4");
  order_lines_comment("C1", 5, "Call before delivery");
  order_lines_comment("C2", 1, "Not this one");
  ASSERT_TRUE(contract_comments_to_po("PO1", "C1"));
  EXPECT_EQ(order_lines_text(3), "Deliver to gate 4");
  EXPECT_EQ(order_lines_text(4), "Call before delivery");
  EXPECT_EQ(order_lines_text(5), "(none)");
}

// -1 means that the contract has the product on a line of the given type. C1 does have comment
// lines, but they name no product, so type 'C' finds nothing.
TEST(ContractOrderLines, ProductOnTheContractByLineType) {
  fixture::RunCompany company(order_lines_company, "contract_products", {"DA0534"});
  podet_rec line{};
  std::memcpy(line.warehouse, "01", 2);
  // The product is compared as a field of 20, so the blanks after P1 are part of it.
  std::memcpy(line.product, "P1                  ", 20);
  EXPECT_EQ(schedule_has_product('S', "C1", line), -1);
  EXPECT_EQ(schedule_has_product('B', "C1", line), 0);
  EXPECT_EQ(schedule_has_product('S', "C2", line), 0);
  EXPECT_EQ(schedule_has_product('C', "C1", line), 0);
  std::memcpy(line.product, "P2                  ", 20);
  EXPECT_EQ(schedule_has_product('S', "C1", line), 0);
}

// Contract C1 suspended with suspended line 1; contract C2 and its line 1
// open.
std::string order_lines_receipts(const char* setting) {
  // The setting is spliced between quotes: the raw string that follows starts with the closing
  // one.
  return std::string("system POFILESDD \"po/\"\nsystem POCONRECV \"") + setting + R"("
table posched.m
row
  contract "C1"
  suspended "Y"
row
  contract "C2"
table poschedd.m
table poschddc.m
)";
}

void order_lines_receipt_line(const char* contract, char suspended) {
  poschedd_rec line{};
  char key[121];
  contract_line_key(key, contract, "   1");
  std::memcpy(&line, key, 20);
  poschedd_xstruct extension{};
  extension.suspended = suspended;
  FXSelect(poschedd_file, -1);
  ASSERT_TRUE(FileWritex(poschedd_file, 2, -1, &line, &extension, 0, 0, 0));
}

TEST(ContractOrderLines, ReceiptsAgainstSuspendedContracts) {
  // A null line asks about the contract as a whole. Under YES a suspended line gives 1 and a
  // suspended contract 2; under WARN the message appears but the result is 0.
  struct Case {
    const char* setting;
    const char* contract;
    const char* line;
    int result;
    const char* shown;   // "" nothing
  };
  const Case cases[] = {
      {"YES", "C1", "   1", 1, "Purchase contract C1 line    1 is suspended: the receipt is refused"},
      {"YES", "C1", nullptr, 2, "Purchase contract C1 is suspended: the receipt is refused"},
      {"WARN", "C1", "   1", 0, "Purchase contract C1 line    1 is suspended"},
      {"WARN", "C1", nullptr, 0, "Purchase contract C1 is suspended"},
      {"YES", "C2", "   1", 0, ""},
      {"YES", "C2", nullptr, 0, ""},
      {"NO", "C1", "   1", 0, ""},
      {"YES", "C9", nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.contract + (c.line ? " line" : ""));
    // Built anew for each case, as the setting is part of the company's text. The one ENTER is
    // there for the message.
    fixture::RunCompany company(order_lines_receipts(c.setting), "contract_receipts", {"DA0534"}, "<ENTER>\n");
    order_lines_receipt_line("C1", 'Y');
    order_lines_receipt_line("C2", 'N');
    EXPECT_EQ(contract_receipt_check(c.contract, c.line), c.result);
    const std::string capture = company.capture();
    if (*c.shown) {
      // The WARN texts are also the beginning of the refusals, so it is the result above that
      // tells a warning from a refusal.
      EXPECT_NE(capture.find(c.shown), std::string::npos) << capture;
    } else {
      EXPECT_EQ(capture.find("suspended"), std::string::npos) << capture;
    }
  }
}

}  // namespace

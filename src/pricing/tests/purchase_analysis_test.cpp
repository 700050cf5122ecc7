// Analysis codes of purchase documents: the defaults of lines without
// codes, and the codes kept on the purchase invoice lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/analysis/analysis_file.h"
#include "src/pricing/analysis/analysis_list.h"
#include "src/pricing/analysis/purchase_analysis.h"
#include "src/purchasing/purchase_invoice_lines.h"

namespace {

// Invoice lines D1 (with codes), D2 (without) and no D3 or D4.
const char* const invoice_lines = R"(
system PLABCANAL "YES"
system PLFILESDD "pl/"
system POFILESDD "po/"
table planal
table poinvd
row
  supplier "S1"
  invoice "D1"
row
  supplier "S1"
  invoice "D2"
table poinvdx1.m
row
  base_key "S1      D1              "
  24 "PA"
  35 "PB"
  46 "PC"
row
  base_key "S1      D2              "
)";

std::vector<std::string> working_codes(ListHead& list) {
  std::vector<std::string> codes;
  for (ListNode* node = list.first; node; node = node->next) {
    const analysis_row& row = static_cast<analysis_node_data*>(node->data)->working;
    codes.push_back(std::string(row.code[0]) + "," + row.code[1] + "," + row.code[2]);
  }
  return codes;
}

TEST(PurchaseAnalysis, DefaultsSavedOnTheInvoiceLinesAndLoadedAgain) {
  fixture::RunCompany company(invoice_lines, "purchase_analysis");
  setapp("pl", "invoice_entry", 0);
  analysis_file("pl", analysis_open, 2);

  // The order lines: L1 a comment, L3 with codes of its own.
  const std::string lines_path = company.file("po/polines.m");
  ASSERT_GE(dbi_create(lines_path.c_str(), 1, 640, 1, 1, 0, 14, 0, 0), 0);
  const int lines = dbi_open(lines_path.c_str(), 2, 0, 0);
  char line[640] = {};
  std::memcpy(line, "L1            ", 14);
  line[16] = 'C';
  ASSERT_GE(dbi_write(lines, line, sizeof line, 0), 0);
  std::memset(line, 0, sizeof line);
  std::memcpy(line, "L3            ", 14);
  std::memcpy(line + 431, "LA", 3);
  std::memcpy(line + 453, "LC", 3);
  ASSERT_GE(dbi_write(lines, line, sizeof line, 0), 0);

  const char* line_keys[] = {"L1            ", "L2            ", "L3            ", "L4            "};
  const char* detail_keys[] = {"S1      D0              ", "S1      D1              ", "S1      D2              ",
                               "S1      D4              ", nullptr};
  char defaults[64] = {};
  std::memcpy(defaults + 23, "DEF", 4);
  ListHead list{};
  poinvd_xstruct last{};
  purchase_analysis_defaults(&list, "S1", "INV1", 1, 4, lines, line_keys, detail_keys, defaults, &last);
  dbi_close(lines, 0);
  EXPECT_EQ(working_codes(list), (std::vector<std::string>{std::string(analysis_not_applicable) + ",,", "PA,PB,PC",
                                                           "LA,,LC", "DEF,,"}));

  // The codes of the lines in the list go onto invoice lines D1 and D2.
  const char* saved_keys[] = {detail_keys[1], detail_keys[2], nullptr};
  ListHead two{};
  analysis_nodes_get(&two, "S1", "INV2", 1, 2);
  std::snprintf(static_cast<analysis_node_data*>(two.first->data)->working.code[1], 11, "NEW");
  EXPECT_TRUE(purchase_analysis_save(&two, -1, saved_keys));
  analysis_list_free(&two);

  ListHead loaded{};
  purchase_analysis_load(&loaded, "S1", "INV3", 1, 2, -1, saved_keys);
  EXPECT_EQ(working_codes(loaded), (std::vector<std::string>{",NEW,", ",,"}));
  analysis_list_free(&loaded);
  analysis_list_free(&list);
}

// An order line or invoice line that cannot be read is not one that is
// missing: the defaults would fall through to other codes, the load would
// leave the codes blank for a later save to store over the real ones.
TEST(PurchaseAnalysis, AnUnreadableLineEndsTheRun) {
  struct Case {
    const char* damaged;  // the table file whose rows are damaged
    bool load;            // the load, else the defaults
    const char* told;
  };
  const Case cases[] = {{"po/polines.m", false, "purchase order lines cannot be read"},
                        {"po/poinvd.m", false, "poinvd.m cannot be read"},
                        {"po/poinvd.m", true, "poinvd.m cannot be read"}};
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "purchase_analysis_damaged_" + std::to_string(++n);
    const auto read_damaged = [&c, &name] {
      fixture::RunCompany company(invoice_lines, name);
      setapp("pl", "invoice_entry", 0);
      analysis_file("pl", analysis_open, 2);
      const std::string lines_path = company.file("po/polines.m");
      if (dbi_create(lines_path.c_str(), 1, 640, 1, 1, 0, 14, 0, 0) < 0) std::exit(2);
      const int lines = dbi_open(lines_path.c_str(), 2, 0, 0);
      char line[640] = {};
      std::memcpy(line, "L1            ", 14);
      if (dbi_write(lines, line, sizeof line, 0) < 0) std::exit(3);
      if (fixture::damage_rows(company.file(c.damaged)) < 1) std::exit(4);
      const char* line_keys[] = {"L1            "};
      const char* detail_keys[] = {"S1      D1              ", nullptr};
      ListHead list{};
      if (c.load)
        purchase_analysis_load(&list, "S1", "INV1", 1, 1, -1, detail_keys);
      else
        purchase_analysis_defaults(&list, "S1", "INV1", 1, 1, lines, line_keys, detail_keys, nullptr, nullptr);
      std::exit(0);
    };
    EXPECT_EXIT(read_damaged(), testing::ExitedWithCode(1), c.told) << c.damaged << (c.load ? " load" : " defaults");
  }
}

// An invoice line another user holds is waited for within the bound; then
// no line of the document takes its codes.
TEST(PurchaseAnalysis, AHeldInvoiceLineStopsTheSaveOfAll) {
  fixture::RunCompany company(invoice_lines, "purchase_analysis_held");
  setapp("pl", "invoice_entry", 0);
  analysis_file("pl", analysis_open, 2);
  const char* keys[] = {"S1      D1              ", "S1      D2              ", nullptr};
  ListHead list{};
  analysis_nodes_get(&list, "S1", "INV2", 1, 2);
  std::snprintf(static_cast<analysis_node_data*>(list.first->data)->working.code[0], 11, "NEW");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  bool saved = true;
  fixture::while_row_held_elsewhere(company.file("po/poinvd.m"), keys[1],
                                    [&] { saved = purchase_analysis_save(&list, -1, keys); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_FALSE(saved);
  analysis_list_free(&list);
  ListHead loaded{};
  purchase_analysis_load(&loaded, "S1", "INV3", 1, 1, -1, keys);
  EXPECT_EQ(working_codes(loaded), (std::vector<std::string>{"PA,PB,PC"}));
  analysis_list_free(&loaded);
}

}  // namespace

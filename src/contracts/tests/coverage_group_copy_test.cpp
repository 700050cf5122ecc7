// The copy of a coverage group with its activities, charges, price
// categories, price bands and allowed price categories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/coverage_group_copy.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/datafile/access/row_access.h"
#include "tools/run_company.h"

namespace {

// Copies the private group G1 of contract C1 into the shared group SHARED and compares the keys
// found in six tables with the expected ones. The target already owns a charge CH1, which collides
// with a source charge, while CH2 and the category and band beneath it are new there. The group
// key begins the keys of the dependent rows too, so a single prefix collects the copied rows from
// each table.
constexpr const char* source_group = R"(
system RBFILESDD "rb/"
table rbcovgp.m
row
  coverage_contract "C1"
  coverage_group "G1"
  description "Private cover"
table rbact.m
row
  coverage_contract "C1"
  coverage_group "G1"
  activity_number "ACT1"
table rbcharg.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  description "source one"
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH2"
  description "source two"
row
  coverage_contract ""
  coverage_group "SHARED"
  charge_number "CH1"
  description "kept"
table rbprcat.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH2"
  price_category "PC1"
  effective_from "038000"
table rbprban.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH2"
  price_category "PC1"
  effective_from "038000"
  price_band "  1"
  price 12.5
table rballpc.m
row
  coverage_contract "C1"
  coverage_group "G1"
  price_category "PC1"
)";

// Collects the keys that start with the prefix, in key order. The direct read adds a row whose key
// is the prefix itself, as with the group; for dependent rows it finds none, and the next reads
// walk on from that position until a key no longer starts with the prefix.
template <class Row>
std::vector<std::string> keys_of(int file, const char* prefix) {
  std::vector<std::string> keys;
  Row row{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix);
  if (FileRead(file, 1, "D", 1, key, 0, &row, 0)) keys.emplace_back(row.key);
  while (FileRead(file, 1, "N", 1, key, 0, &row, 0) && std::string(row.key).rfind(prefix, 0) == 0)
    keys.emplace_back(row.key);
  return keys;
}

}  // namespace

TEST(CoverageGroupCopy, CopiesTheSubtreeAndKeepsRowsAlreadyThere) {
  fixture::RunCompany company(source_group, "coverage_group_copy");
  // The -1 does not mean that nothing was copied, as the checks below find the new rows; a missing
  // source gives 0.
  ASSERT_EQ(CoverageGroupCopy("C1", "G1", "", "SHARED"), -1);
  const std::string shared = CoverageGroupKey("", "SHARED");
  EXPECT_EQ(keys_of<rbcovgp_rec>(rbcovgp_file, shared.c_str()), std::vector<std::string>{shared});
  EXPECT_EQ(keys_of<rbact_rec>(rbact_file, shared.c_str()),
            std::vector<std::string>{ActivityKey("", "SHARED", "ACT1")});
  // CH1 was there before and CH2 is copied. Comparing whole vectors also catches a duplicate or a
  // stray row.
  EXPECT_EQ(keys_of<rbcharg_rec>(rbcharg_file, shared.c_str()),
            (std::vector<std::string>{ChargeKey("", "SHARED", "CH1"), ChargeKey("", "SHARED", "CH2")}));
  EXPECT_EQ(keys_of<rbprcat_rec>(rbprcat_file, shared.c_str()),
            std::vector<std::string>{PriceCategoryKey("", "SHARED", "CH2", "PC1", 38000)});
  // The number 38000 and the band 1 have to produce the same key text as the stored 038000 and the
  // right-aligned band of the source row.
  EXPECT_EQ(keys_of<rbprban_rec>(rbprban_file, shared.c_str()),
            std::vector<std::string>{PriceBandKey("", "SHARED", "CH2", "PC1", 38000, "1")});
  EXPECT_EQ(keys_of<rballpc_rec>(rballpc_file, shared.c_str()),
            std::vector<std::string>{AllowedCategoryKey("", "SHARED", "PC1")});
  // The charge that was there already keeps its own fields.
  char key[121];
  std::snprintf(key, sizeof key, "%s", ChargeKey("", "SHARED", "CH1"));
  rbcharg_rec kept{};
  ASSERT_TRUE(FileRead(rbcharg_file, 1, "D", 1, key, 0, &kept, 0));
  // An overwritten row would read "source one" here.
  EXPECT_STREQ(kept.description, "kept");
  rbprban_rec band{};
  std::snprintf(key, sizeof key, "%s", PriceBandKey("", "SHARED", "CH2", "PC1", 38000, "1"));
  ASSERT_TRUE(FileRead(rbprban_file, 1, "D", 1, key, 0, &band, 0));
  // The price is not part of the key, so this shows that the row's other data was copied as well.
  // 12.5 is exact in binary, which allows a plain comparison.
  EXPECT_EQ(double{band.price}, 12.5);
}

TEST(CoverageGroupCopy, AMissingSourceCopiesNothing) {
  fixture::RunCompany company(source_group, "coverage_group_copy_missing");
  EXPECT_EQ(CoverageGroupCopy("C1", "NONE", "", "NEW"), 0);
  // An empty result shows that no group row was created for the target before the source was found
  // missing.
  EXPECT_TRUE(keys_of<rbcovgp_rec>(rbcovgp_file, CoverageGroupKey("", "NEW")).empty());
}

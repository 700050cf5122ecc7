// Row readers and counters of the contract tables over a small company.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/contracts/keys/alternate_readers.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_readers.h"
#include "tools/run_company.h"

namespace {

constexpr const char* reader_rows = R"(
system RBFILESDD "rb/"
table rbcharg.m
row
  coverage_group "G1"
  charge_number "CH2"
row
  coverage_group "G1"
  charge_number "CH1"
row
  coverage_group "G2"
  charge_number "CH1"
table rbconts.m
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
row
  contract_number "C1"
  customer "U2"
  coverage_group "G1"
row
  contract_number "C2"
  customer "U1"
  coverage_group "G1"
table rbcoveq.m
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  component_number "00001"
row
  contract_number "C1"
  customer "U1"
  coverage_group "G2"
  system_number "S1"
  component_number "00001"
table rbcontc.m
row
  contract_number "C1"
  coverage_group "G1"
row
  contract_number "C2"
  coverage_group "G1"
row
  contract_number "C2"
  coverage_group "G2"
)";

template <class Row, class Reader>
std::vector<std::string> pass(Reader next, int width, int offset = 0) {
  std::vector<std::string> keys;
  Row row{};
  int first = 1;
  while (next(&row, &first)) keys.emplace_back(reinterpret_cast<const char*>(&row) + offset, width);
  EXPECT_EQ(first, 1);
  return keys;
}

std::vector<std::string> charges(int instance, bool back, const char* group) {
  return pass<rbcharg_rec>(
      [&](rbcharg_rec* row, int* first) {
        return back ? ChargeBack(instance, "", group, row, first) : ChargeNext(instance, "", group, row, first);
      },
      3, 25);
}

}  // namespace

TEST(ContractReaders, ForwardAndBackwardStayWithinThePrefix) {
  fixture::RunCompany company(reader_rows, "contract_readers_prefix");
  EXPECT_EQ(charges(1, false, "G1"), (std::vector<std::string>{"CH1", "CH2"}));
  EXPECT_EQ(charges(1, true, "G1"), (std::vector<std::string>{"CH2", "CH1"}));
  EXPECT_EQ(charges(2, false, "G2"), (std::vector<std::string>{"CH1"}));
  EXPECT_TRUE(charges(1, false, "G9").empty());
  const auto sections = [](const char* user, bool back) {
    return pass<rbconts_rec>(
        [&](rbconts_rec* row, int* first) {
          return back ? SectionBack(1, "C1", user, row, first) : SectionNext(1, "C1", user, row, first);
        },
        2, 15);
  };
  EXPECT_EQ(sections("", false), (std::vector<std::string>{"U1", "U2"}));
  EXPECT_EQ(sections("U2", false), (std::vector<std::string>{"U2"}));
  EXPECT_EQ(sections("", true), (std::vector<std::string>{"U2", "U1"}));
  struct Count { const char* mode; int charges; };
  for (const Count& c : {Count{"N", 1}, Count{"M", 2}, Count{"A", 2}})
    EXPECT_EQ(HowManyCharges(c.mode, "", "G1"), c.charges) << c.mode;
  EXPECT_EQ(HowManySections("M", "C1", ""), 2);
}

TEST(ContractReaders, EquipmentFilterReturnsTheRowOfTheStartKey) {
  fixture::RunCompany company(reader_rows, "contract_readers_equipment");
  const auto components = pass<rbcoveq_rec>(
      [](rbcoveq_rec* row, int* first) { return EquipmentFilterNext(1, "C1", "U1", "G1", "S1", row, first); }, 10,
      43);
  EXPECT_EQ(components, (std::vector<std::string>{"          ", "00001     "}));
  EXPECT_EQ(HowManyEquipment("", "C1", "U1", "", ""), 3);
  EXPECT_EQ(HowManyEquipment("", "C1", "U1", "G2", ""), 1);
  const auto by_system = pass<rbcoveq_rec>(
      [](rbcoveq_rec* row, int* first) { return EquipmentBySystemNext(1, "S1", row, first); }, 10, 23);
  EXPECT_EQ(by_system.size(), 3u);
}

TEST(ContractReaders, AlternateKeyGivesEqualRowsOrAll) {
  fixture::RunCompany company(reader_rows, "contract_readers_alternate");
  const auto contracts = [](const char* group) {
    return pass<rbcontc_rec>(
        [&](rbcontc_rec* row, int* first) { return ContractCoverageByGroup(1, group, row, first); }, 2);
  };
  EXPECT_EQ(contracts("G1"), (std::vector<std::string>{"C1", "C2"}));
  EXPECT_EQ(contracts("G2"), (std::vector<std::string>{"C2"}));
  EXPECT_EQ(contracts("").size(), 3u);
  EXPECT_TRUE(contracts("G7").empty());
}

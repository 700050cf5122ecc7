// Row readers and counters of the contract tables over a small company.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/contracts/keys/alternate_readers.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/keys/coverage_readers.h"
#include "tools/run_company.h"

namespace {

// Reads contract tables through row readers and counters and compares the keys that come back. A
// reader takes the wanted key parts, a row to fill and a first flag; it is called until it returns
// 0, and the flag, set to 1 at the start, makes it begin a new pass. The pass helper runs that
// loop and collects a slice of each row's bytes. Rows are stored out of key order in places, so
// the results also show the order in which the reader walks.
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

// Calls the reader until it finds no more rows and keeps width bytes of each row from offset on.
// The row is read as plain bytes, so offset and width must match the layout of the record's
// leading key.
template <class Row, class Reader>
std::vector<std::string> pass(Reader next, int width, int offset = 0) {
  std::vector<std::string> keys;
  Row row{};
  int first = 1;
  while (next(&row, &first)) keys.emplace_back(reinterpret_cast<const char*>(&row) + offset, width);
  // A finished pass must hand the flag back as 1, or the caller's next pass would not begin anew.
  EXPECT_EQ(first, 1);
  return keys;
}

// The charge number lies behind a 15-character contract and a 10-character group, hence offset 25;
// three characters are enough for "CH1".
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
  // CH2 is stored before CH1 above, so this order comes from the key and not from the rows.
  EXPECT_EQ(charges(1, false, "G1"), (std::vector<std::string>{"CH1", "CH2"}));
  EXPECT_EQ(charges(1, true, "G1"), (std::vector<std::string>{"CH2", "CH1"}));
  EXPECT_EQ(charges(2, false, "G2"), (std::vector<std::string>{"CH1"}));
  EXPECT_TRUE(charges(1, false, "G9").empty());
  // The user follows the 15-character contract. An empty user leaves the contract as the whole
  // prefix, so U1 of C2 must not appear.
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
  // G1 has two charges: "M" and "A" give both, while "N" gives 1.
  for (const Count& c : {Count{"N", 1}, Count{"M", 2}, Count{"A", 2}})
    EXPECT_EQ(HowManyCharges(c.mode, "", "G1"), c.charges) << c.mode;
  EXPECT_EQ(HowManySections("M", "C1", ""), 2);
}

TEST(ContractReaders, EquipmentFilterReturnsTheRowOfTheStartKey) {
  fixture::RunCompany company(reader_rows, "contract_readers_equipment");
  // Offset 43 is contract 15, user 8, group 10 and system 10. The first row has a blank component,
  // so its key equals the start key itself and must not be skipped.
  const auto components = pass<rbcoveq_rec>(
      [](rbcoveq_rec* row, int* first) { return EquipmentFilterNext(1, "C1", "U1", "G1", "S1", row, first); }, 10,
      43);
  EXPECT_EQ(components, (std::vector<std::string>{"          ", "00001     "}));
  // Empty group and system widen the count to both groups of U1, three rows; naming G2 leaves one.
  EXPECT_EQ(HowManyEquipment("", "C1", "U1", "", ""), 3);
  EXPECT_EQ(HowManyEquipment("", "C1", "U1", "G2", ""), 1);
  const auto by_system = pass<rbcoveq_rec>(
      [](rbcoveq_rec* row, int* first) { return EquipmentBySystemNext(1, "S1", row, first); }, 10, 23);
  EXPECT_EQ(by_system.size(), 3u);
}

// An empty group returns the whole table, while an unknown one returns nothing instead of the next
// group in order.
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

// Added behind reader_rows, which already names the file directory. The three readings differ in
// listed and value_status, so the reading found tells which filter applied. Sequence and run
// numbers are right-aligned, as the keys hold them.
constexpr const char* derived_rows = R"(
table rbuhist.m
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  component_number "00001"
  usage_type "COPIES"
  usage_sequence "     1"
  listed "Y"
  reading_value 10.0
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  component_number "00001"
  usage_type "COPIES"
  usage_sequence "     2"
  listed "Y"
  value_status "E"
  reading_value 20.0
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  system_number "S1"
  component_number "00001"
  usage_type "COPIES"
  usage_sequence "     3"
  reading_value 30.0
table rbmeter.m
row
  system_number "S1"
  effective_date "045000"
  run_number "         7"
  meter_card "         1"
row
  system_number "S2"
  effective_date "045000"
  run_number "         7"
  meter_card "         2"
row
  system_number "S3"
  effective_date "045000"
  run_number "         8"
  meter_card "         1"
)";

TEST(ContractReaders, DerivedFiltersOfCoveragesReadingsAndMeterCards) {
  std::string rows = reader_rows;
  rows.append(derived_rows);
  fixture::RunCompany company(rows, "contract_readers_derived");
  rbuhist_rec reading{};
  int first = 1;
  // The search goes from the newest sequence back: 3 is not listed, 2 has status "E" and is passed
  // over, so 1 with 10.0 is the answer.
  ASSERT_EQ(LastListedReading("C1", "U1", "G1", "S1", "00001", "COPIES", &reading, &first, 0), -1);
  EXPECT_EQ(double{reading.reading_value}, 10);  // the newest is not listed, the next is an "E" reading
  // Back to 1 so that the next call starts a new search from the newest reading.
  first = 1;
  // With the last argument 1 an "E" reading counts, so the search stops at sequence 2 with 20.0.
  ASSERT_EQ(LastListedReading("C1", "U1", "G1", "S1", "00001", "COPIES", &reading, &first, 1), -1);
  EXPECT_EQ(double{reading.reading_value}, 20);
  // By section: the coverage rows of the customer's sections.
  EXPECT_EQ(ContractCoverageCountForCustomer("", "C1", "U1", 1), 1);
  // U9 has no section in C1, so no coverage row is counted even though C1 has one.
  EXPECT_EQ(ContractCoverageCountForCustomer("", "C1", "U9", 1), 0);
  const auto cards = [](const char* run, const char* card) {
    return pass<rbmeter_rec>([&](rbmeter_rec* row, int* first) { return MeterCardRead(1, run, card, row, first); },
                             2, 0);
  };
  // The run is given as plain "7" and still finds the right-aligned stored number; S3 belongs to
  // run 8 and stays out.
  EXPECT_EQ(cards("7", ""), (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(cards("7", "2"), (std::vector<std::string>{"S2"}));
  EXPECT_EQ(cards("", "").size(), 3u);
}

TEST(ContractReaders, ComponentsBySerialAndAsset) {
  fixture::RunCompany company(R"(
system RBFILESDD "rb/"
table rbincom.m
row
  system_number "S1"
  component_number "00001"
  model_number "M1"
  serial_number "SER1"
  asset_no "A1"
row
  system_number "S2"
  component_number "00001"
  model_number "M1"
  serial_number "SER2"
row
  system_number "S3"
  component_number "00001"
  model_number "M2"
  serial_number "SER1"
  asset_no "A1"
)",
                              "contract_readers_serial");
  const auto by_serial = [](const char* model, const char* key) {
    return pass<rbincom_rec>(
        [&](rbincom_rec* row, int* first) { return ComponentBySerial(1, model, key, row, first); }, 2);
  };
  EXPECT_EQ(by_serial("", ModelSerialKey("M1", "SER2")), std::vector<std::string>{"S2"});
  // SER1 exists under both M1 and M2, so the model part of the key decides that S3 is returned and
  // not S1.
  EXPECT_EQ(by_serial("", ModelSerialKey("M2", "SER1")), std::vector<std::string>{"S3"});
  EXPECT_TRUE(by_serial("", ModelSerialKey("M1", "SER9")).empty());
  // A model without a serial key gives the components of that model; with both empty the whole
  // table comes back.
  EXPECT_EQ(by_serial("M1", ""), (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(by_serial("", "").size(), 3u);
  const auto by_asset = [](const char* asset) {
    return pass<rbincom_rec>([&](rbincom_rec* row, int* first) { return ComponentByAsset(1, asset, row, first); },
                             2);
  };
  // The asset alone decides, across systems and models; S2 has no asset number and is left out.
  EXPECT_EQ(by_asset("A1"), (std::vector<std::string>{"S1", "S3"}));
}

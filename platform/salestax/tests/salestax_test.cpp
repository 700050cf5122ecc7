// The sales-tax stand-in: table-driven rates, non-zero on success.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/storage/database.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/tests/temp_dir.h"
#include "platform/globals/globals.h"
#include "platform/salestax/rate_table.h"
#include "platform/salestax/salestax.h"

namespace {

// Drives the tax engine through raw record buffers: the tests put a VAT code at offset 700 and a
// value at 250 of a zeroed order line, call the engine, and read the tax back at 443 and the rate
// at 451. Rates and jurisdictions live in process-wide tables, so each test sets up or clears what
// it relies on. The connection test also creates a real rate table in a temporary company
// directory.
struct Buffers {
  std::vector<char> header = std::vector<char>(1059, 0);
  std::vector<char> header_extension = std::vector<char>(522, 0);
  std::vector<char> line = std::vector<char>(899, 0);
  std::vector<char> line_extension = std::vector<char>(413, 0);
  char output[260] = {};
  int calculate() {
    return CalculateOrderTax(header.data(), header_extension.data(), line.data(),
                             line_extension.data(), output, 1, nullptr);
  }
  double at(int offset) {
    double d;
    // The offsets are not multiples of 8, so the bytes are copied instead of being read through a
    // double pointer.
    std::memcpy(&d, line.data() + offset, sizeof d);
    return d;
  }
};

TEST(SalesTax, TaxesTheLineValueAtTheCodeRate) {
  salestax::clear_rates();
  salestax::set_rate("T1", 8.25);
  Buffers b;
  std::memcpy(b.line.data() + 700, "T1 ", 4);
  const double value = 200;
  std::memcpy(b.line.data() + 250, &value, sizeof value);
  EXPECT_NE(b.calculate(), 0);
  // 200 x 8.25 / 100 = 16.5.
  EXPECT_DOUBLE_EQ(b.at(443), 16.5);
  EXPECT_DOUBLE_EQ(b.at(451), 8.25);
  EXPECT_STREQ(b.output, "T1");
  // The tax is the fourth 65-byte text, so it starts at 3 x 65 = 195.
  EXPECT_STREQ(b.output + 195, "16.50");
}

TEST(SalesTax, UnknownCodeOrBadCallFails) {
  salestax::clear_rates();
  Buffers b;
  std::memcpy(b.line.data() + 700, "ZZ ", 4);
  EXPECT_EQ(b.calculate(), 0);
  // The call fails before it writes to the line, so the tax keeps its initial zero.
  EXPECT_DOUBLE_EQ(b.at(443), 0);
  // With a rate now in place, the null header is what makes the next call fail.
  salestax::set_rate("ZZ", 5);
  EXPECT_EQ(CalculateOrderTax(nullptr, b.header_extension.data(), b.line.data(),
                              b.line_extension.data(), b.output, 1, nullptr),
            0);
}

// A run's connection reads the company's rates in place of those held; a
// company without the rate table leaves the engine without rates.
TEST(SalesTax, ConnectingReadsTheCompanysRates) {
  TempDir dir;
  std::snprintf(Get_mdpath(), 4096, "%s", dir.str().c_str());
  ASSERT_EQ(storage::Database::create(dir.str()), 0);
  salestax::set_rate("OLD", 1);
  // The new database has no rate table yet, so connecting must drop the OLD rate and load nothing.
  ConnectTAXHandles();
  Buffers b;
  std::memcpy(b.line.data() + 700, "OLD", 4);
  EXPECT_EQ(b.calculate(), 0);

  ASSERT_EQ(dictionary::create_table(salestax_rate_table), 0);
  // This is the file name registered for the rate table; the two must stay the same.
  const std::string path = dir.str() + "/taxrate.m";
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  for (const salestax_rate_rec& row : {salestax_rate_rec{"T1 ", {}, 8.25}, salestax_rate_rec{"T2 ", {}, 5}})
    ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
  ConnectTAXHandles();
  std::memcpy(b.line.data() + 700, "T2 ", 4);
  const double value = 40;
  std::memcpy(b.line.data() + 250, &value, sizeof value);
  EXPECT_NE(b.calculate(), 0);
  EXPECT_DOUBLE_EQ(b.at(443), 2);
  DisconnectTAXHandles();
  // The line still carries T2 and its value, so only the dropped rates can make this call fail.
  EXPECT_EQ(b.calculate(), 0);
}

TEST(SalesTax, JurisdictionsOfTaxCharges) {
  salestax::clear_jurisdictions();
  salestax::set_jurisdiction(salestax::Jurisdiction::state, "CA", "California");
  salestax::set_jurisdiction(salestax::Jurisdiction::county, "CA", "County of CA");
  EXPECT_STREQ(GetChgStateCode("CA  "), "CA");
  EXPECT_STREQ(GetChgStateDesc("CA  "), "California");
  EXPECT_STREQ(GetChgCountyDesc("CA"), "County of CA");
  EXPECT_STREQ(GetChgCityDesc("CA"), "");
  EXPECT_STREQ(GetChgCityCode("SF"), "SF");
  EXPECT_STREQ(GetChgCountyCode(nullptr), "");
}

}  // namespace

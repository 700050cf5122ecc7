// For the charge engine's tests: the units EA, BOX and KG of a company and
// the general conversion of a BOX into 12 EA, written as the unit programs
// write them (keys "%-6.6s", then a zero).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/common/units/unit_tables.h"
#include "tools/test_rows.h"

namespace unit_rows {

inline void write(const std::string& company, int kg_decimals) {
  for (const char* code : {"EA", "BOX", "KG"}) {
    unit_rec row{};
    std::snprintf(row.unit_code, sizeof row.unit_code, "%-6.6s", code);
    std::snprintf(row.no_of_decs, sizeof row.no_of_decs, "%d", std::string(code) == "KG" ? kg_decimals : 0);
    EXPECT_TRUE(fixture::write_row(company + "/st/stunitd.m", &row, sizeof row));
  }
  unit_conv_rec conversion{};
  std::snprintf(conversion.key, sizeof conversion.key, "%-6.6s%-6.6s ", "BOX", "EA");
  conversion.method[0] = '*';
  conversion.factor = 12;
  EXPECT_TRUE(fixture::write_row(company + "/st/stunitc.m", &conversion, sizeof conversion));
}

}  // namespace unit_rows

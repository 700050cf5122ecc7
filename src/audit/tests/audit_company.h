// For audit tests: fixture text of a company whose audit trail lies in "au/"
// (auditing on), with the audit tables created empty, and its control rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "tools/fixture.h"

namespace audit_test {

// System keys and empty audit tables; control rows and other tables follow.
inline std::string audit_tables() {
  return "system AU_ON \"YES\"\nsystem AUFILESDD \"au/\"\n"
         "table ceaueve.m\ntable ceaukon.m\ntable ceauktw.m\ntable ceauvf.m\ntable ceauvm.m\n"
         "table ceauvc.m\ntable ceauvo.m\ntable ceaunot.m\ntable ceaucts.m\n";
}

// A control row of "ceauctl.m": table, column ("ALL"), the levels of add,
// change, delete and clear ("ECNN").
inline std::string control_row(const char* table, const char* column, const char* levels) {
  char text[300];
  std::snprintf(text, sizeof text, "row\naudit_key \"%-20.20s%s\"\n41 \"%c\"\n43 \"%c\"\n45 \"%c\"\n47 \"%c\"\n", table,
                column, levels[0], levels[1], levels[2], levels[3]);
  return text;
}

// Every table audited with row images, order headers among them.
inline std::string audited_orders() {
  return audit_tables() + "system AUALL \"YES\"\ntable ceauctl.m\ntable ophead.m\n";
}

// The key of order K1, blank-padded as order numbers are stored.
inline constexpr const char* kOrderK1 = "K1        ";

// Order K1 written with discount 1.5, then changed to 2.5: an add and a
// change event of its key.
inline void write_and_change_order() {
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%s", kOrderK1);
  header.order_discount = 1.5;
  ASSERT_EQ(FileWrite(ophead_file, 2, &header, 0), 1);
  char key[121];
  std::snprintf(key, sizeof key, "%s", kOrderK1);
  ASSERT_EQ(FileRead(ophead_file, 2, "D", 1, key, 1, &header, 0), 1);
  header.order_discount = 2.5;
  ASSERT_EQ(FileRewrite(ophead_file, 2, &header), 1);
}

// The texts of the spool files under the directory, in the order of their
// names (one run's files are numbered in turn).
inline std::vector<std::string> spool_texts(const std::string& directory) {
  std::vector<std::string> paths, texts;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(directory + "/spool", ignored))
    paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  for (const std::string& path : paths) texts.push_back(fixture::read_file(path));
  return texts;
}

}  // namespace audit_test

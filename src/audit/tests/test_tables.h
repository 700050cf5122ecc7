// For audit tests: tables defined while the test runs (dictionary rows in
// the test's company and an empty table file): key columns "k1" to "kN" of
// one character each, then text columns "c01", "c02" ... (three
// characters unless another width is given).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/dictionary/dictionary.h"

namespace audit_test {

constexpr int kDataWidth = 4;  // three characters and the zero

inline dictionary::TableDefinition keyed_table(const std::string& name, int key_parts, int data_columns,
                                               int data_width = kDataWidth) {
  dictionary::TableDefinition definition;
  definition.name = name;
  definition.file = name + ".m";
  definition.description = "Table " + name;
  definition.kind = 'S';
  dictionary::KeyDef key{"primary", {}, true};
  int offset = 0;
  for (int part = 1; part <= key_parts; ++part, ++offset) {
    definition.columns.push_back({"k" + std::to_string(part), 1, offset, 1});
    key.columns.push_back("k" + std::to_string(part));
  }
  for (int column = 1; column <= data_columns; ++column, offset += data_width) {
    char column_name[16];
    std::snprintf(column_name, sizeof column_name, "c%02d", column);
    definition.columns.push_back({column_name, 1, offset, data_width});
  }
  definition.record_length = offset;
  definition.keys.push_back(key);
  return definition;
}

// Defines the table in the current company and creates its file.
inline void define_keyed_table(const std::string& name, int key_parts, int data_columns,
                               int data_width = kDataWidth) {
  ASSERT_EQ(dictionary::define_table(keyed_table(name, key_parts, data_columns, data_width)), 0) << name;
  ASSERT_EQ(dictionary::create_table(name), 0) << name;
}

}  // namespace audit_test

// The orders, lines, sections and despatch-group rows the despatch-group
// tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/release/despatch_groups/despatch_group_tables.h"

namespace despatch_fixture {

inline constexpr int update = 2;

inline bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::string enters(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "<ENTER>\n";
  return keys;
}

// Orders: ORD4 back order (line 1 back-ordered, line 2 allocated 5 of 10,
// line 3 a bundle of which line 4 is a component), ORD5 awaiting despatch
// on picking list 123, ORD6 despatch note sent, ORD7 awaiting despatch
// with its line fully allocated and a section SEC1 of line 1.
inline constexpr const char* kOrders = R"(
system WORKDD "work/"
table ophead.m
row
order_no "ORD4"
status "4"
row
order_no "ORD5"
status "5"
436 "123"
row
order_no "ORD6"
status "6"
row
order_no "ORD7"
status "5"
table opdet.m
row
order_no "ORD4"
lineno "   1"
16 "P"
78 "B"
507 10.0
row
order_no "ORD4"
lineno "   2"
16 "P"
78 " "
507 10.0
515 5.0
row
order_no "ORD4"
lineno "   3"
16 "B"
78 " "
507 2.0
515 2.0
row
order_no "ORD4"
lineno "   4"
16 "P"
78 " "
507 2.0
515 2.0
732 "B   3"
row
order_no "ORD6"
lineno "   1"
16 "P"
507 1.0
515 1.0
row
order_no "ORD7"
lineno "   1"
16 "P"
78 " "
250 100.0
266 60.0
274 2.5
507 4.0
515 4.0
table oporigx.m
row
0 "ORD7         1"
16 "ORD7         1"
32 "ORD7      SEC1      "
table opsect.m
row
order_no "ORD7"
section "SEC1"
270 "A"
)";

inline std::string with_groups(const std::string& groups) { return std::string(kOrders) + groups; }

inline opdespd_rec entry(const char* group, const char* order, const char* part, char type) {
  opdespd_rec row{};
  put_field(row.despatch_no, sizeof row.despatch_no, group);
  put_field(row.order_no, sizeof row.order_no, order);
  put_field(row.section_or_line, sizeof row.section_or_line, part);
  row.entry_type[0] = type;
  return row;
}

inline void add_entry(const opdespd_rec& row) {
  ASSERT_EQ(opdespd_write(despatch_write::write, FileHandle(opdespd_file, update), &row), -1);
}

inline void add_group(const char* group, char status) {
  opdesp_rec row{};
  std::snprintf(row.despatch_no, sizeof row.despatch_no, "%-10.10s", group);
  row.status[0] = status;
  ASSERT_EQ(opdesp_write(despatch_write::write, FileHandle(opdesp_file, update), &row), -1);
}

inline bool read_order_row(const char* group, const char* order, opdespo_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", group_order_key(group, order).c_str());
  return FileRead(opdespo_file, 1, "D", 1, key, 0, row, 0) == 1;
}


}  // namespace despatch_fixture

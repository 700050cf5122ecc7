// For the section tests: the feature items that switch sections on, the
// fixture text of cross-reference rows and reading a line of order ORD1.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"

inline const std::vector<std::string> sections_on = {"DA0277", "DA0282"};

// The settings order lines are read with.
inline const std::string line_settings =
    "system RB_INSTAL \"NO\"\nsystem OP_INSTAL \"YES\"\nsystem LEGALPAPER \"NONE\"\n"
    "system PR_INSTAL \"NO\"\nsystem WP_INSTAL \"NO\"\nsystem OPPARTREL \"NO\"\n";

// A cross-reference row: the line, its original line, and its section in
// the original order (the first ten characters of the original line).
struct LinkRow {
  const char* line_key;
  const char* original_line;
  const char* section;
};

inline std::string link_rows(std::initializer_list<LinkRow> rows) {
  std::string text = "table oporigx.m\n";
  for (const LinkRow& row : rows) {
    char section[32];
    std::snprintf(section, sizeof section, "%-10.10s%-10.10s", row.original_line, row.section);
    text += std::string("row\n0 \"") + row.line_key + "\"\n16 \"" + row.original_line + "\"\n32 \"" + section +
            "\"\n";
  }
  return text;
}

// The line of ORD1 (or of the key given) as the table holds it.
inline opdet_rec stored_line(const std::string& line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key.c_str());
  opdet_rec line{};
  // A line not on file reads as an empty one; any other failure is the test's.
  if (!FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0) && *Geterrcode() != dbstatus::missing)
    ADD_FAILURE() << "order line " << line_key << " could not be read: " << *Geterrcode();
  return line;
}
inline opdet_rec stored_line(int lineno) { return stored_line(opdet_key("ORD1", lineno)); }

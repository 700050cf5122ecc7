// For the fixed-asset template tests: fixture text of link rows, with the
// template rows and their extension rows of the links that have one, and the
// template flag and count of a line.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"

struct FaLink {
  const char* line_key;
  const char* template_no;
  bool has_template = true;
};

// The extension fields (fixture lines) are given to every template.
inline std::string fa_template_rows(std::initializer_list<FaLink> links, const std::string& extension_fields) {
  std::string link_rows = "table opdettp.m\n", template_rows = "table fatemp.m\n",
              extension_rows = "table fatempa.m\n";
  for (const FaLink& link : links) {
    const std::string number = std::string("\"") + link.template_no + "\"\n";
    link_rows += std::string("row\nline_key \"") + link.line_key + "\"\ntemplate_no " + number;
    if (!link.has_template) continue;
    template_rows += "row\ntemplate_no " + number;
    extension_rows += "row\nbase_key " + number + extension_fields;
  }
  return "system FAFILESDD \"fa/\"\n" + link_rows + template_rows + extension_rows;
}

// Sets the template flag and count of the line (its 14-character key).
inline void set_line_templates(const char* line_key, const char* flag, int count) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key);
  opdet_rec row{};
  opdet_xstruct ext{};
  FXSelect(opdet_file, opdetfa_file);
  ASSERT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key, 1, &row, &ext, 0, 0, sizeof ext));
  std::snprintf(ext.templates_attached, sizeof ext.templates_attached, "%s", flag);
  ext.no_templates = count;
  FXSelect(opdet_file, opdetfa_file);
  ASSERT_TRUE(FileRewritex(opdet_file, 2, -1, &row, &ext, key, 0, sizeof ext));
  FileUnlock(opdet_file, 2);
}

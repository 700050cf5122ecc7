// For the fixed-asset template tests: fixture text of link rows, with the
// template rows and their extension rows of the links that have one.
#pragma once

#include <initializer_list>
#include <string>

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

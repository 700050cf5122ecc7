// For tests of the line display routines: resources holding the project's
// messages and one form file with the line-details form "details" and the
// multiple-unit screen, one field a screen line, and the reading of a
// field's text back from the virtual screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "platform/screen/forms.h"
#include "platform/screen/vscreen.h"
#include "src/cyclor/tests/test_resources.h"

class LineDetailsScreen {
 public:
  // The fields of "details", on screen lines 1 onwards.
  static inline const std::vector<std::string> details_fields = {
      "warehouse",     "product",         "quantity",        "all_quantity",     "despatch_quantity",
      "unit",          "line_cost",       "list_price",      "price",            "discount",
      "value",         "stock_message",   "stock_message_x", "tran_list_price",  "tran_discount",
      "tran_price",    "cost_msg",        "cost",            "current_cost_prompt", "current_cost",
      "pricing_unit",  "vat_code"};
  // The fields of "mult_unit_screen", on the same lines from column 41.
  static inline const std::vector<std::string> unit_fields = {
      "unit", "factor", "operator", "quantity", "all_quantity", "despatch_quantity", "list_price", "discount", "price"};

  explicit LineDetailsScreen(const std::string& dir) : resources_(dir, forms()) {
    EXPECT_GE(openform("details"), 0);
    EXPECT_GE(openform("mult_unit_screen"), 0);
  }

  // The text of a field of "details" (or of the multiple-unit screen), blanks trimmed.
  std::string details(const std::string& field) const { return text_at(details_fields, field, 0); }
  std::string units(const std::string& field) const { return text_at(unit_fields, field, 40); }

 private:
  static std::string text_at(const std::vector<std::string>& fields, const std::string& field, std::size_t column) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i] != field) continue;
      return trimmed_left(trimmed_right(vscreen().compose().at(i).substr(column, 39)));
    }
    ADD_FAILURE() << "no field " << field;
    return "";
  }
  static std::string forms() {
    std::string text = "form details\n";
    for (std::size_t i = 0; i < details_fields.size(); ++i)
      text += "  field " + details_fields[i] + " " + std::to_string(i + 1) + " 1 39\n";
    text += "end\nform mult_unit_screen\n";
    for (std::size_t i = 0; i < unit_fields.size(); ++i)
      text += "  field " + unit_fields[i] + " " + std::to_string(i + 1) + " 41 39\n";
    return text + "end\n";
  }
  TestResources resources_;
};

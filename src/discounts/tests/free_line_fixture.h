// For tests of generated free-of-charge lines: the stock fixture's company
// (stock row 01 WIDGET, 100 in stock) with order lines, line-history rows and
// stored discounts of order 000101, and helpers to read them back.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/row_access.h"
#include "tools/order_stock_fixture.h"

namespace free_lines {

// A product line of order 000101 with its quantities and status.
inline std::string line_row(int lineno, double ordered, double allocated, char status = ' ',
                            const char* product = "WIDGET") {
  char text[256];
  std::snprintf(text, sizeof text,
                "row\norder_no \"000101\"\nlineno \"%4d\"\n16 \"P\"\n18 \"01\"\n22 \"%s\"\n78 \"%c\"\n202 %.1f\n210 %.1f\n",
                lineno, product, status, ordered, allocated);
  return text;
}

// A history row tying a generated line to its earning key and sequence.
inline std::string history_row(int generated_line, const char* earning_key, int sequence) {
  char text[160];
  std::snprintf(text, sizeof text, "row\nline_key \"%s\"\ndisplay_key \"%-14.14s%04d\"\n",
                opdet_key("000101", generated_line).c_str(), earning_key, sequence);
  return text;
}

// A line's own display row: key 2 is its own key.
inline std::string own_history_row(int lineno) {
  char text[160];
  const std::string key = opdet_key("000101", lineno);
  std::snprintf(text, sizeof text, "row\nline_key \"%s\"\ndisplay_key \"%s\"\n", key.c_str(), key.c_str());
  return text;
}

// A stored discount of the entity; "FOC" ones give the quantity of the product.
inline std::string discount_row(const char* entity_key, int sequence, const char* type = "FOC",
                                const char* product = "01WIDGET", double quantity = 2) {
  char text[320];
  std::snprintf(text, sizeof text,
                "row\nrepos_key1 \"%s\"\ncharge_type \"%s\"\nrate_value \"EACH\"\nrate_qualifier \"%s\"\n"
                "base_value %.1f\n",
                CGRepKey('Y', "DISC", "OPORD", entity_key, CGRepSequenceText(sequence)), type, product, quantity);
  return text;
}

// The stock fixture's company (costing method as given) with these tables' rows.
inline std::string company_text(const std::string& lines, const std::string& history = "",
                                const std::string& discounts = "", const std::string& method = "") {
  return order_stock::company_text(method, "system CEFILESDD \"ce/\"\nsystem OPPARTREL \"NO\"\n") + "table opdet.m\n" +
         lines + "table opdeth.m\n" + history + "table cgrepos.m\n" + discounts;
}

// The stored line of the number, or a line of type "-" when there is none.
inline opdet_rec stored_line(int lineno) {
  opdet_rec line{};
  std::string key = opdet_key("000101", lineno);
  if (!FileRead(opdet_file, 1, "D", 1, key.data(), 0, &line, 0)) line.line_type[0] = '-';
  return line;
}

// Key 1 and key 2 of every history row, "line>earning" in key-2 order.
inline std::vector<std::string> history_rows() {
  std::vector<std::string> rows;
  char key[121] = "";
  opdeth_rec row{};
  for (const char* mode = "F"; FileRead(opdeth_file, 1, mode, 2, key, 0, &row, 0); mode = "N")
    rows.push_back(std::string(row.line_key, strnlen(row.line_key, 14)) + ">" +
                   std::string(row.display_key, strnlen(row.display_key, sizeof row.display_key)));
  return rows;
}

// Entity key (14 characters) and sequence of every stored charge.
inline std::vector<std::string> stored_charges() {
  std::vector<std::string> rows;
  char key[121] = "";
  cgrepos_rec row{};
  for (const char* mode = "F"; FileRead(cgrepos_file, 1, mode, 1, key, 0, &row, 0); mode = "N")
    rows.emplace_back(std::string(row.repos_key1 + 10, 14).append(":").append(row.repos_key1 + 50, 4));
  return rows;
}

// Installs the feature items (one per line) for the rest of the test.
inline void install_features(const order_stock::Company& company, const char* items) {
  std::ofstream(company.file("features")) << items;
  features_reload();
}

}  // namespace free_lines

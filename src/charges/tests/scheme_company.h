// For the tests of the criteria solver, token value sets, base calculations
// and the charge calculation: a company with the joins of the order header
// and order line, the tokens WAREHOUSE, PRODUCT, SALESQTY, LISTPRICE (order
// lines) and CUSTOMER (order header), the order ORD1 of customer C1 with the
// lines given, and charge schemes of group SPIL of option "op_order_entry".
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "src/charges/engine_lifecycle.h"
#include "src/charges/calculation_state.h"
#include "src/charges/engine_memory.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/rules/rule_cache.h"
#include "src/cyclor/rows/order_line.h"
#include "tools/run_company.h"

namespace scheme_company {

struct Line {
  int number;
  const char* warehouse;
  const char* product;
  double quantity;
  double price;
};

// Rows of each table by its file name, made into fixture text at the end
// (a fixture names each table once).
using Tables = std::map<std::string, std::string>;

inline std::string fixture_text(const Tables& tables) {
  std::string text;
  for (const auto& [table, rows] : tables) text += "table " + table + "\n" + rows;
  return text;
}

inline std::string join_key(const char* master, const char* joined) {
  char key[44];
  std::snprintf(key, sizeof key, "%-20.20s%-20.20s%-3.3s", master, joined, "001");
  return key;
}

inline std::string join_row(const char* master, const char* joined, bool one_to_many) {
  return std::string("row\nmaster_table \"") + master + "\"\njoined_table \"" + joined +
         "\"\nsequence \"001\"\nkey_number 1\none_to_many \"" + (one_to_many ? "Y" : "N") + "\"\n";
}

inline void add_token(Tables& tables, const char* name, const char* kind, const char* table, const char* column) {
  tables["cgtoken.m"] += std::string("row\ntoken_name \"") + name + "\"\nkind_word \"" + kind + "\"\n";
  if (column[0])
    tables["cgtkxref.m"] += std::string("row\noption_name \"op_order_entry\"\ntoken_name \"") + name +
                            "\"\norder \"0001\"\ntable_name \"" + table + "\"\ncolumn_name \"" + column + "\"\n";
}

inline std::string line_row(const Line& line) {
  char text[300];
  std::snprintf(text, sizeof text,
                "row\norder_no \"ORD1\"\nlineno \"%4d\"\nwarehouse \"%s\"\nproduct \"%s\"\nqty_ordered %.7f\n"
                "list_price %.7f\n",
                line.number, line.warehouse, line.product, line.quantity, line.price);
  return text;
}

// The order line's own row and the header's with its lines joined by the
// order number; the tokens; the order with its lines.
inline Tables order_tables(const std::vector<Line>& lines) {
  Tables tables;
  tables["cgejhead.m"] = join_row("sop_order_detail", "", false) + join_row("sop_order_header", "", false) +
                         join_row("sop_order_header", "sop_order_detail", true);
  tables["cgejdet.m"] = "row\njoin_key \"" + join_key("sop_order_header", "sop_order_detail") +
                        "\"\ndetail_sequence \"0001\"\nlink_table \"sop_order_header\"\ncolumn_name \"order_no\"\n"
                        "first_position 1\nlast_position 10\n";
  add_token(tables, "WAREHOUSE", "CONDITION", "sop_order_detail", "warehouse");
  add_token(tables, "PRODUCT", "CONDITION", "sop_order_detail", "product");
  add_token(tables, "SALESQTY", "UNITVAL", "sop_order_detail", "qty_ordered");
  add_token(tables, "LISTPRICE", "CURRVAL", "sop_order_detail", "list_price");
  add_token(tables, "CUSTOMER", "CONDITION", "sop_order_header", "customer");
  add_token(tables, "SUM", "SUM", "", "");
  tables["ophead.m"] = "row\norder_no \"ORD1\"\ncustomer \"C1\"\n";
  for (const Line& line : lines) tables["opdet.m"] += line_row(line);
  // Tables the tokeniser reads, present though empty.
  for (const char* table : {"opdet.m", "cgcrit.m", "cgchgsch.m", "stunitd.m"}) tables[table];
  return tables;
}

inline std::string criteria_row(const char* kind, const char* id, const char* line, const std::string& text) {
  return std::string("row\nkind \"") + kind + "\"\ncriteria_id \"" + id + "\"\nline \"" + line + "\"\ntext \"" +
         text + "\"\n";
}

inline std::string rule_row(const char* scheme, const char* number, const char* criteria_id,
                            const std::string& charge_code) {
  return std::string("row\nscheme_code \"") + scheme + "\"\nrule_number \"" + number + "\"\ncriteria_id \"" +
         criteria_id + "\"\ndescription \"Rule " + number + "\"\ncharge_code \"" + charge_code + "\"\n";
}

// A scheme of one rule (number and criteria id 0001) with one charge detail
// (sequence 0001) of one rate line (0001). A criteria text writes a quote
// \" for the fixture; none means no criteria rows.
struct Scheme {
  std::string code = "S1";
  std::string criteria = "001_WAREHOUSE==\\\"01\\\"";
  std::string priority = "01";
  std::string rule_charge_code = "";  // the charge code of the rule; empty: code + "  0001" ...
  std::string effective_date = "01/01/20";
  std::string detail_charge_code = "";  // ... and of the detail line
  std::string rate_code = "R10";
  bool rate_row = true;           // the rate code has its rows
  std::string base_id = "B1";     // of the detail line
  std::string rate_qualifier = "PERCENTAGE";
  std::string rate_value = "10";
  std::string base_row_id = "";   // of the cgbascal.m row; empty: base_id
  std::string base_qualifier = "TRANCURR";
  std::string formula = "SALESQTY*LISTPRICE";
};

inline std::string field(const char* name, const std::string& value) {
  return std::string(name) + " \"" + value + "\"\n";
}

// Adds the scheme, in group SPIL of option "op_order_entry", with its rule,
// charge, rate and base calculation.
inline void add_scheme(Tables& tables, const Scheme& scheme) {
  char padded[5];
  std::snprintf(padded, sizeof padded, "%-4.4s", scheme.code.c_str());
  const std::string charge_code = std::string(padded) + "0001";
  tables["cgoptnam.m"] = "row\noption_name \"op_order_entry\"\ngroup_name \"SPIL\"\n";
  tables["cggrpsch.m"] += "row\n" + field("group_name", "SPIL") + field("member", scheme.code) + field("kind", "S");
  tables["cgchgsch.m"] += "row\n" + field("scheme_code", scheme.code) + field("priority", scheme.priority) +
                          field("charge_class", "DISC") + field("printing_group", "PG1") +
                          field("description", "Scheme " + scheme.code) + field("level", "L");
  tables["cgsrule.m"] += rule_row(scheme.code.c_str(), "0001", "0001",
                                  scheme.rule_charge_code.empty() ? charge_code : scheme.rule_charge_code);
  if (!scheme.criteria.empty())
    tables["cgcrit.m"] += criteria_row("C", (std::string(padded) + "0001").c_str(), "0001", scheme.criteria);
  tables["cgchcode.m"] += "row\n" + field("charge_code", charge_code) +
                          field("effective_date", scheme.effective_date) + field("gl_code", "GL1");
  tables["cgchgdet.m"] +=
      "row\n" + field("charge_code", scheme.detail_charge_code.empty() ? charge_code : scheme.detail_charge_code) +
      field("detail_sequence", "0001") + field("rate_code", scheme.rate_code) + field("base_calc_id", scheme.base_id);
  if (scheme.rate_row && tables["cgratcod.m"].find("\"" + scheme.rate_code + "\"") == std::string::npos) {
    tables["cgratcod.m"] += "row\n" + field("rate_code", scheme.rate_code) +
                            field("rate_qualifier", scheme.rate_qualifier);
    tables["cgratdet.m"] += "row\n" + field("rate_code", scheme.rate_code) + field("rate_sequence", "0001") +
                            field("rate_value", scheme.rate_value);
  }
  const std::string base_row = scheme.base_row_id.empty() ? scheme.base_id : scheme.base_row_id;
  if (!base_row.empty() && tables["cgbascal.m"].find("\"" + base_row + "\"") == std::string::npos) {
    tables["cgbascal.m"] += "row\n" + field("base_calc_id", base_row) + field("base_qualifier", scheme.base_qualifier);
    tables["cgbasseq.m"] += "row\n" + field("base_calc_id", base_row) + field("line", "0001") +
                            field("formula", scheme.formula);
  }
}

// The company of the tables, with the currency settings of the order-input
// tests (GBP, currency type 01) and the system keys given.
class Company : public fixture::RunCompany {
 public:
  Company(const Tables& tables, const char* tag, const std::string& system_keys = "")
      : fixture::RunCompany(std::string(ledger_currency) + system_keys + fixture_text(tables), tag) {
    cgglob = CGGlobal{};
    CGTokenValueCache(2, "");
  }
  // The engine ends with the company, as a calculation and a program's end
  // end it: the token value cache, then its maps, rule lists and caches are
  // freed.
  ~Company() {
    CGTokenValueCache(2, "");
    CGTerminate();
  }
};

// The line as the caller holds it: an entity list entry with a copy of the row.
inline opdet_rec line_of(const Line& line) {
  opdet_rec row{};
  opdet_set_key(row, "ORD1", line.number);
  std::snprintf(row.warehouse, sizeof row.warehouse, "%s", line.warehouse);
  std::snprintf(row.product, sizeof row.product, "%-20.20s", line.product);
  row.qty_ordered = line.quantity;
  row.list_price = line.price;
  return row;
}

inline void add_line(LinkedList* entities, const Line& line) {
  const opdet_rec row = line_of(line);
  cg_entity_rec entry{};
  CGEntityEntry(&entry, "sop_order_detail", opdet_key("ORD1", line.number).c_str());
  entry.row = static_cast<char*>(CGAlloc(sizeof row, 1));
  std::memcpy(entry.row, &row, sizeof row);
  CGAddEntity(entities, &entry);
}

}  // namespace scheme_company

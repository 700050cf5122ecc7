// A company for despatch-confirmation runs, built from fixture text: the
// stock and ledger settings a run reads at its start, the default VAT code
// and the tables it opens; a test's own keys (which win over these) and rows
// come first.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace despatch_fixture {

inline constexpr std::string_view despatch_settings = R"(
system OPVATCODE "V20"
system OPMULTUNIT "MULTIPLE"
system OPBACKORD "NO"
table cevat.m
row
  0 "V20"
  36 20.0
)";

// Legal paper in use: the settings and the supplier table a run needs with
// it (the order's and lines' legal-paper rows are the test's own).
inline const std::string legal_paper_settings =
    "system LEGALPAPER \"INVOICE\"\nsystem PL_INSTAL \"YES\"\nsystem PLFILESDD \"pl/\"\ntable plsupp.m\n";

// The tables every such company has; those a test's rows give are made from
// its rows instead.
inline constexpr const char* despatch_tables[] = {"ophead.m", "opdet.m", "opserv.m", "oplist.m",
                                                  "stock.m",  "slcust.m", "opmem.m", "stalloc.m",
                                                  "stmem.m", "stkhst.m", "stque.m"};

// The text without the later of two lines giving the same system key.
inline std::string first_keys_only(const std::string& text) {
  std::string kept, line;
  std::istringstream lines(text);
  while (std::getline(lines, line)) {
    const std::string name = line.rfind("system ", 0) == 0 ? line.substr(0, line.find(' ', 7)) + " " : "";
    if (name.empty() || kept.find("\n" + name) == std::string::npos) kept += line + "\n";
  }
  return kept;
}

inline std::string despatch_company_text(std::string_view extra) {
  std::string text = first_keys_only("\n" + std::string(extra) + "\n" + std::string(ledger_currency) +
                                     std::string(library_stock_settings) + std::string(despatch_settings));
  for (const char* table : despatch_tables)
    if (extra.find(std::string("table ") + table + "\n") == std::string_view::npos)
      text += std::string("table ") + table + "\n";
  return text;
}

class DespatchCompany : public fixture::RunCompany {
 public:
  DespatchCompany(std::string_view extra, const std::string& tag, const std::vector<std::string>& features = {},
                  const std::string& keys = "")
      : fixture::RunCompany(despatch_company_text(extra), tag, features, keys) {}
};

// Whether another process, reading the row of the key with lock, finds it
// held.
inline bool row_locked_elsewhere(const std::string& table_path, const std::string& key, int row_size) {
  return fixture::in_child([&] {
           const int handle = dbi_open(table_path.c_str(), 1, 0, 0);
           std::vector<char> row(static_cast<std::size_t>(row_size));
           std::string key_text = key;
           return dbi_read(handle, readmode::exact, key_text.data(), 1, lockflag::lock, row.data(), row_size) ==
                          dbstatus::locked
                      ? 1
                      : 0;
         }) == 1;
}

}  // namespace despatch_fixture

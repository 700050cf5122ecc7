// For the EC trade tests: a company with EC trade in use (the sales ledger
// installed, our state GB, the non-EC state US), its EC tables empty unless
// the test's text fills them, current as company "AA" of the company
// directory; and reading the rows back.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/companies.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace ec_fixture {

inline const std::string ec_settings_text = R"(
system SL_INSTAL "YES"
system ECSTATE " GB "
system NONECSTATE "US"
system PLFILESDD "pl/"
system POFILESDD "po/"
system ISFILESDD "is/"
system STECKGDEC "3"
system STECSUDEC "2"
)";

inline const char* const ec_tables[] = {"slcuste.m", "plsuppe.m", "stocke.m", "opserve.m", "poserve.m", "stkwhe.m",
                                        "poheade.m", "podete.m",  "opheade.m", "opdete.m", "slinvhe.m", "slinvde.m",
                                        "poide.m",   "stkaude.m", "ecvreg.m",  "isstat.m", "isstatu.m"};

// The settings, then every EC table the text does not list itself, then the text.
inline std::string ec_company(const std::string& text) {
  std::string company = ec_settings_text;
  for (const char* table : ec_tables)
    if (text.find(std::string("table ") + table + "\n") == std::string::npos)
      company += std::string("table ") + table + "\n";
  return company + text;
}

// The state file: GB and FR EC states with our registrations, CH not one.
inline const std::string state_file = R"(
table ecvreg.m
row
  state "GB"
  intra_country "UK"
  ec_country "Y"
  vat_reg_no "GB123456789"
row
  state "FR"
  intra_country "FR"
  ec_country "y"
  vat_reg_no "FR11111111111"
row
  state "CH"
  intra_country "CH"
  ec_country "N"
  vat_reg_no "CHE-1"
)";

// The company of the text after the EC company's, current as "AA".
class EcCompany : public fixture::RunCompany {
 public:
  EcCompany(const std::string& text, const std::string& tag, const std::vector<std::string>& features = {},
            const std::string& keys = "")
      : fixture::RunCompany(ec_company(text), tag, features, keys) {
    std::strcpy(Get_wdname(), "AA");
    // The directory's key is read zero-padded, as a fixture cannot write it.
    dictionary::create_table("workdir", workdir_path());
    workdir_rec current{};
    std::strcpy(current.code, "AA");
    std::strcpy(current.path, ".");
    current.module_list = 'N';
    fixture::write_row(workdir_path(), &current, sizeof current);
  }

  // The row of the key (as stored) in the table file ("op/opheade.m").
  template <class Row>
  Row row(const std::string& table, const std::string& key) const {
    Row found{};
    fixture::read_row(file(table), key, &found, sizeof found);
    return found;
  }
  template <class Row>
  bool has_row(const std::string& table, const std::string& key) const {
    Row found{};
    return fixture::read_row(file(table), key, &found, sizeof found);
  }
  // The row of the key by key number, or the first row in key 1's order
  // when the key is empty.
  template <class Row>
  Row row_by(const std::string& table, int key_no, const std::string& key) const {
    Row found{};
    char text[121] = {};
    std::snprintf(text, sizeof text, "%s", key.c_str());
    const int handle = dbi_open(file(table).c_str(), 0, 0, 0);
    // A row not found reads as an empty one, as the tests compare it.
    if (handle >= 0 && dbi_read(handle, key.empty() ? 4 : 1, text, key_no, 0, &found, sizeof found) < 0)
      found = Row{};
    if (handle >= 0) dbi_close(handle, 0);
    return found;
  }
  // The number of rows of the table file.
  long count(const std::string& table) const {
    const int handle = dbi_open(file(table).c_str(), 0, 0, 0);
    const long rows = handle < 0 ? -1 : dbi_nrecords(handle);
    if (handle >= 0) dbi_close(handle, 0);
    return rows;
  }
};

}  // namespace ec_fixture

// A company database in a temporary directory for pricing and line-value
// tests: sysdir.m with chosen keys, the VAT tables, order headers and lines,
// customers, and writers of their rows.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/database.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/features.h"
#include "platform/core/run/run_overrides.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/common/lines/order_line_values.h"
#include "src/common/units/unit_tables.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/temp_dir.h"
#include "tools/test_rows.h"

namespace pricing_fixture {

// Gives pricing tests a working company directory and fills it row by row. Constructing a Company
// makes the directories and the database and moves the process into them. build() must come next,
// since the keys go into the sysdir.m it creates and the row writers need its tables. The current
// directory, the data path and the features are shared by the whole process, so tests should use
// one Company at a time.
inline void put_syskey(const std::string& sysdir, const char* name, const char* value) {
  ASSERT_TRUE(fixture::put_syskey(sysdir, name, value)) << name;
}

inline void write_row(const std::string& path, const void* row, int length) {
  // A failed ASSERT_TRUE returns from this helper alone: the test counts as failed, but the caller
  // carries on with its next statement.
  ASSERT_TRUE(fixture::write_row(path, row, length)) << path;
}

class Company {
 public:
  explicit Company(const char* test) : folder_(std::string("pricing-") + test), dir_(folder_.path()) {
    // These four names must agree with the directory keys written in build() and with the mapping
    // in path_of().
    for (const char* sub : {"ce", "op", "sl", "st"}) std::filesystem::create_directories(dir_ + "/" + sub);
    storage::Database::create(dir_);
    old_cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_);
    std::strcpy(Get_mdpath(), dir_.c_str());
  }
  // Files and tables are closed while the company directory is still current; the features are
  // reloaded after the old directory is back.
  ~Company() {
    FileCloseAll();
    dbi_close(-1, 0);
    round_min_unit_forget();
    std::filesystem::current_path(old_cwd_);
    features_reload();
  }

  // sysdir.m with the data directories and the given keys; the tables (by
  // default the pricing tables) empty.
  void build(const std::vector<std::pair<const char*, const char*>>& keys = {},
             const std::vector<const char*>& features = {},
             const std::vector<const char*>& tables = {"cevat", "cevatmat", "ophead", "opdet", "slcust", "oplist",
                                                       "opdscnt", "stunitd", "stunitc"}) {
    ASSERT_GE(dictionary::create_table("sysdir", sysdir().c_str()), 0);
    put_syskey(kTestCompanyKey, "YES");  // a test company: CYCLOR_USER and CYCLOR_NOW act
    put_syskey("CEFILESDD", "ce");
    put_syskey("OPFILESDD", "op");
    put_syskey("SLFILESDD", "sl");
    put_syskey("STFILESDD", "st");
    for (const auto& [name, value] : keys) put_syskey(name, value);
    // The lambda is called on the spot and gives one feature per line; with no features the file
    // is still created, empty. The temporary stream closes at the end of this statement, so the
    // text is on disk before features_reload() runs.
    std::ofstream(dir_ + "/features") << [&] {
      std::string text;
      for (const char* item : features) text += std::string(item) + "\n";
      return text;
    }();
    features_reload();
    // A caller's list replaces the default one, so it must name each table whose writer the test
    // will use. Every name must have a registered definition.
    for (const char* table : tables)
      ASSERT_GE(dictionary::create_table(definition_of(table)->name, path_of(table).c_str()), 0) << table;
  }

  // A table's definition by its file name without ".m", whatever name its
  // subsystem registered it under.
  static const dictionary::TableDefinition* definition_of(const std::string& table) {
    // The registered name wins; otherwise "cevat" matches the definition whose file is "cevat.m".
    if (const auto* d = dictionary::registered(table)) return d;
    for (const auto& d : dictionary::registered_tables())
      if (d.file == table + ".m") return &d;
    return nullptr;
  }

  std::string path_of(const std::string& table) const {
    const auto* d = definition_of(table);
    // A key other than the three tested falls through to "op". A definition with SLFILESDD and
    // file slcust.m gives DIR/sl/slcust.m.
    const std::string sub = d->directory_key == "CEFILESDD"   ? "ce"
                            : d->directory_key == "SLFILESDD" ? "sl"
                            : d->directory_key == "STFILESDD" ? "st"
                                                              : "op";
    return dir_ + "/" + sub + "/" + d->file;
  }

  void add_vat_code(const char* code, double rate, const char* replacement = "   ",
                    const char* account = "") {
    cevat_rec row{};
    // "%-3.3s" both pads and cuts: "V" becomes V and two blanks, "V200" becomes "V20".
    std::snprintf(row.vat_code, sizeof row.vat_code, "%-3.3s", code);
    row.vat_rate = rate;
    std::snprintf(row.nominal_account, sizeof row.nominal_account, "%s", account);
    std::snprintf(row.replacement_code, sizeof row.replacement_code, "%-3.3s", replacement);
    write_row(path_of("cevat"), &row, sizeof row);
  }

  void add_matrix_row(const char* second_class, const char* first_class, const char* code) {
    cevatmat_rec row{};
    // Blanks first, then at most ten characters over them: "STD" keeps seven trailing blanks.
    // memcpy adds no NUL, so all ten bytes can carry text.
    std::memcpy(row.second_class, "          ", 10);
    std::memcpy(row.second_class, second_class, std::min<std::size_t>(10, std::strlen(second_class)));
    std::memcpy(row.first_class, "          ", 10);
    std::memcpy(row.first_class, first_class, std::min<std::size_t>(10, std::strlen(first_class)));
    std::snprintf(row.vat_code, sizeof row.vat_code, "%-3.3s", code);
    write_row(path_of("cevatmat"), &row, sizeof row);
  }

  void add_unit(const char* code, int decimals, const char* description = "") {
    unit_rec row{};
    std::snprintf(row.unit_code, sizeof row.unit_code, "%-6.6s", code);
    std::snprintf(row.description, sizeof row.description, "%s", description);
    std::snprintf(row.no_of_decs, sizeof row.no_of_decs, "%1d", decimals);
    write_row(path_of("stunitd"), &row, sizeof row);
  }

  void add_conversion(const char* from, const char* to, char method, double factor) {
    unit_conv_rec row{};
    // Two six-character codes and a closing blank make a 13-character key, so "BOX" starts at
    // offset 6 even after the shorter "EACH". One call stores one direction.
    std::snprintf(row.key, sizeof row.key, "%-6.6s%-6.6s ", from, to);
    row.method[0] = method;
    row.factor = factor;
    write_row(path_of("stunitc"), &row, sizeof row);
  }

  void add_customer(const char* code, const char* currency) {
    slcust_rec row{};
    std::snprintf(row.customer, sizeof row.customer, "%-8.8s", code);
    std::snprintf(row.currency, sizeof row.currency, "%-3.3s", currency);
    write_row(path_of("slcust"), &row, sizeof row);
  }

  void add_order(const char* order_no, const char* customer) {
    ophead_rec header{};
    // The limit of 11 covers ten padded characters plus the NUL that snprintf writes.
    std::snprintf(header.order_no, 11, "%-10.10s", order_no);
    std::snprintf(header.customer, sizeof header.customer, "%-8.8s", customer);
    write_row(path_of("ophead"), &header, sizeof header);
  }

  void add_line(const opdet_rec& line) { write_row(path_of("opdet"), &line, sizeof line); }

  const std::string& dir() const { return dir_; }
  std::string sysdir() const { return dir_ + "/sysdir.m"; }
  // The member hides the free function of the same name, so the namespace must be spelled out.
  void put_syskey(const char* name, const char* value) const { pricing_fixture::put_syskey(sysdir(), name, value); }

 private:
  // Must stay declared before dir_, whose initializer reads its path.
  fixture::TempDir folder_;
  std::string dir_;
  std::string old_cwd_;
};

// Starts the scripted screen with the keys, its files beside the table's;
// the capture file's path.
inline std::string start_screen(const Company& company, const char* table, const char* keys) {
  const std::string script = company.path_of(table) + ".keys";
  const std::string capture = company.path_of(table) + ".capture";
  std::ofstream(script) << keys;
  std::string error;
  // EXPECT_TRUE, because ASSERT_TRUE cannot be used in a function that returns a value; the
  // capture path comes back even when the start fails.
  EXPECT_TRUE(screen_start({script, capture}, error)) << error;
  return capture;
}

// A unit row of the code, as the unit routines take it.
inline unit_rec unit_row(const char* code) {
  // Pads the code as add_unit() does; the other fields stay zero.
  unit_rec row{};
  std::snprintf(row.unit_code, sizeof row.unit_code, "%-6.6s", code);
  return row;
}

// A file that is missing gives the same empty string as one that is empty.
inline std::string file_text(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

}  // namespace pricing_fixture

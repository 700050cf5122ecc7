// Generic table maintenance: the suite's "rw:generic_maintenance" run on a
// company made for the test with a keystroke script, and the engine's
// checks, stepping, pre-written rows and listing run in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/status.h"
#include "src/audit/maintenance/generic_maintenance.h"
#include "src/audit/tests/audit_company.h"
#include "src/audit/tests/test_tables.h"
#include "tools/capture_screens.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

using fixture::capture_waits;
using fixture::shows;

// The forms of table T under module "rw": the main form, whose c01 starts
// as "new", and the print and list forms.
constexpr const char* kMainForm = R"(form main
  text  5 5 "Key"
  field k1 5 20 1
  field k2 5 22 1
  text  7 5 "First"
  field c01 7 20 3 init "new"
  text  8 5 "Second"
  field c02 8 20 3
end
)";
constexpr const char* kPrintForms = R"(form print
page 66
block header
|Row of T
field date 1 10 8
field time 1 20 8
block detail
field k1 1 1 1
field k2 1 3 1
field c01 1 5 3
field c02 1 9 3

form list
page 66
block header
|List of T
field date 1 10 8
field time 1 20 8
block detail
field k1 1 1 1
field k2 1 3 1
field c01 1 5 3
field c02 1 9 3
block totals
|Rows
field no_of_records 1 6 6
)";

// Table T (key k1, k2; columns c01, c02) in the company with the rows given
// as "k1k2c01", and the resources of the run: the source tree's with T's
// forms, in the company's "resources".
std::string make_table_t(const std::string& company, const std::vector<std::string>& rows) {
  audit_test::define_keyed_table("T", 2, 2);
  DbTable* table = db_describe("T", nullptr);
  EXPECT_NE(table, nullptr);
  const int handle = dbi_genopen(table->path.c_str(), "T", 2, 1, 0);
  for (const std::string& text : rows) {
    std::vector<char> row(static_cast<std::size_t>(table->record_length), '\0');
    std::memcpy(row.data(), text.data(), text.size());
    EXPECT_GE(dbi_write(handle, row.data(), table->record_length, 0), 0) << text;
  }
  dbi_close(handle, 0);
  db_undescribe(table);
  namespace fs = std::filesystem;
  const fs::path resources = fs::path(company) / "resources";
  fs::copy(CYCLOR_SOURCE_DIR "/resources", resources, fs::copy_options::recursive);
  fs::create_directories(resources / "forms/rw");
  fs::create_directories(resources / "prints/rw");
  std::ofstream(resources / "forms/rw/T.frm") << kMainForm;
  std::ofstream(resources / "prints/rw/T.prt") << kPrintForms;
  return resources.string();
}

// The rows of table T as "k1k2c01", in key order.
std::vector<std::string> rows_of_t() {
  DbTable* table = db_describe("T", nullptr);
  std::vector<std::string> rows;
  const int handle = dbi_genopen(table->path.c_str(), "T", 0, 1, 0);
  std::vector<char> row(static_cast<std::size_t>(table->record_length), '\0');
  char key[121] = {};
  for (int mode = readmode::first; dbi_read(handle, mode, key, 1, lockflag::none, row.data(),
                                            table->record_length) >= 0;
       mode = readmode::next)
    rows.push_back(std::string(row.data(), 2) + std::string(row.data() + 2));
  dbi_close(handle, 0);
  db_undescribe(table);
  return rows;
}

}  // namespace

// An unknown key starts a new row with the form's initial values, F9 writes
// it; F10 on the key entry lists the table with its number of rows.
TEST(GenericMaintenance, TheSuiteProgramAddsARowAndListsTheTable) {
  fixture::RunCompany company("", "genmnt_program");
  const std::string resources = make_table_t(company.path(), {"A1one", "B2two"});
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "rw:generic_maintenance T,1", "K\n9<F9>\n<F9>\n<F10>\n<F1>\n",
                         "CYCLOR_RESOURCES='" + resources + "' CYCLOR_NOW='2025-01-31 09:30:00'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> waits = capture_waits(run.capture);
  ASSERT_EQ(waits.size(), 5u) << run.capture;
  EXPECT_TRUE(shows(waits[2], "First          new")) << waits[2];
  EXPECT_EQ(rows_of_t(), (std::vector<std::string>{"A1one", "B2two", "K9new"}));
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 1u) << run.output;
  EXPECT_TRUE(shows(spools[0], "List of T") && shows(spools[0], "K 9 new")) << spools[0];
  EXPECT_TRUE(shows(spools[0], "Rows 3")) << spools[0];
}

namespace {

// A company with table T (rows A1 "one", B2 "two") whose resources the run
// reads.
class MaintenanceCompany {
 public:
  MaintenanceCompany(const std::string& tag, const std::string& keys)
      : company_("", tag), resources_(make_table_t(company_.path(), {"A1one", "B2two"})) {
    setenv("CYCLOR_RESOURCES", resources_.c_str(), 1);
    messages_reload();
    company_.script(keys);
  }
  ~MaintenanceCompany() { unsetenv("CYCLOR_RESOURCES"); }
  std::vector<std::string> waits() const { return capture_waits(company_.capture()); }
  const std::string& resources() const { return resources_; }
  std::string spool() const {
    const std::vector<std::string> spools = audit_test::spool_texts(company_.path());
    return spools.empty() ? "" : spools.back();
  }

 private:
  fixture::RunCompany company_;
  std::string resources_;
};

int without_b(void* row) { return static_cast<const char*>(row)[0] != 'B'; }

}  // namespace

// An empty key steps to the next row the filter shows; after the last,
// "end_of_file", and the next step starts from the first again. The listing
// counts the rows the filter shows.
TEST(GenericMaintenance, AnEmptyKeyStepsThroughTheFilteredRows) {
  MaintenanceCompany company("genmnt_steps",
                             "<F9>\n<F1>\n<F9>\n<ENTER>\n<F9>\n<F1>\n<F10>\n<F1>\n");
  GenmntContext context;
  GenmntInit(&context, nullptr, "T", "1", "1");
  context.row_filter = without_b;
  EXPECT_EQ(GenmntRun(&context, nullptr), 0);
  const std::vector<std::string> waits = company.waits();
  ASSERT_EQ(waits.size(), 8u);
  EXPECT_TRUE(shows(waits[1], "Key            A 1")) << waits[1];
  setapp("rw", "T", 10);
  EXPECT_TRUE(shows(waits[3], fmsg("end_of_file", 0))) << waits[3];
  EXPECT_TRUE(shows(waits[5], "Key            A 1")) << waits[5];
  EXPECT_TRUE(shows(company.spool(), "Rows 1")) << company.spool();
}

// A new row written as soon as its key is accepted is removed again when
// its entry is abandoned.
TEST(GenericMaintenance, APreWrittenRowGoesWhenAbandoned) {
  MaintenanceCompany company("genmnt_prewrite", "K\n9<F9>\n<F1>\n<F1>\n");
  GenmntContext context;
  GenmntInit(&context, nullptr, "T", "1", "1");
  context.pre_write = 1;
  GenmntRun(&context, nullptr);
  EXPECT_EQ(rows_of_t(), (std::vector<std::string>{"A1one", "B2two"}));
}

// Enquiry only: an unknown key is "record_not_found", nothing is written.
TEST(GenericMaintenance, EnquiryOnlyRefusesAnUnknownKey) {
  MaintenanceCompany company("genmnt_enquiry", "K\n9<F9>\n<ENTER>\n<F1>\n");
  GenmntContext context;
  GenmntInit(&context, nullptr, "T", "1", "2");
  GenmntRun(&context, nullptr);
  const std::vector<std::string> waits = company.waits();
  ASSERT_EQ(waits.size(), 4u);
  setapp("rw", "T", 10);
  EXPECT_TRUE(shows(waits[2], fmsg("record_not_found", "K9", 0))) << waits[2];
  EXPECT_EQ(rows_of_t().size(), 2u);
}

// A row another user holds is "record_in_use": the key is asked for again
// and nothing is written or changed.
TEST(GenericMaintenance, ARowHeldByAnotherUserIsNotOpened) {
  MaintenanceCompany company("genmnt_held", "A\n1<F9>\n<ENTER>\n<F1>\n");
  DbTable* table = db_describe("T", nullptr);
  const std::string path = table->path;
  db_undescribe(table);
  fixture::while_row_held_elsewhere(path, "A1", [&] {
    GenmntContext context;
    GenmntInit(&context, nullptr, "T", "1", "1");
    EXPECT_EQ(GenmntRun(&context, nullptr), 0);
  });
  const std::vector<std::string> waits = company.waits();
  ASSERT_EQ(waits.size(), 4u);
  setapp("rw", "T", 10);
  EXPECT_TRUE(shows(waits[2], fmsg("record_in_use", "A1", 0))) << waits[2];
  EXPECT_EQ(rows_of_t(), (std::vector<std::string>{"A1one", "B2two"}));
}

// What the maintenance refuses to start with: a first key of more than 5
// parts, an extra data key that a maintained row needs for itself, a table
// without its main form (which would show a blank screen).
TEST(GenericMaintenance, WhatDoesNotStart) {
  MaintenanceCompany company("genmnt_refused", "<ENTER>\n<ENTER>\n<ENTER>\n");
  audit_test::define_keyed_table("six_parts", 6, 1);
  audit_test::define_keyed_table("five_parts", 5, 1);
  audit_test::define_keyed_table("no_form", 1, 1);
  std::ofstream(company.resources() + "/forms/rw/five_parts.frm") << "form main\n  text 3 2 \"Five\"\nend\n";
  const struct {
    const char* table;
    const char* mode;
    int data_extra_key;
    const char* refusal;  // null: it starts
  } cases[] = {{"six_parts", "1", 0, "too_many_key_cols"},
               {"five_parts", "1", 0, nullptr},
               {"T", "1", 5, "bad_defkey"},
               {"T", "2", 5, nullptr},
               {"no_form", "1", 0, "no_main_form"}};
  int popups = 0;
  for (const auto& c : cases) {
    GenmntContext context;
    GenmntInit(&context, nullptr, c.table, "1", c.mode);
    context.data_extra_key = c.data_extra_key;
    setapp("rw", c.table, 10);
    const int started = GenmntOpen(&context);
    EXPECT_EQ(started != 0, c.refusal == nullptr) << c.table << " " << c.mode;
    if (started) GenmntClose(&context);
    if (!c.refusal) continue;
    const std::vector<std::string> waits = company.waits();
    ASSERT_GT(waits.size(), static_cast<std::size_t>(popups));
    const std::string refusal = fmsg(c.refusal, c.table, "main", "rw", c.table, 0);
    EXPECT_TRUE(shows(waits[static_cast<std::size_t>(popups)], refusal)) << c.table << ": " << refusal;
    ++popups;
  }
}

namespace {

// Table U: key k1, then c01, which a second unique key is made of, and c02;
// rows "A" ("one", "ab") and "B" ("two", "cd"), their key texts
// blank-padded; the main form shows all three.
std::string make_table_u(const std::string& resources) {
  dictionary::TableDefinition definition = audit_test::keyed_table("U", 1, 2);
  definition.keys.push_back({"by_c01", {"c01"}, true});
  EXPECT_EQ(dictionary::define_table(definition), 0);
  EXPECT_EQ(dictionary::create_table("U"), 0);
  DbTable* table = db_describe("U", nullptr);
  const int handle = dbi_genopen(table->path.c_str(), "U", 2, 1, 0);
  for (const std::string& row : {std::string("Aone ab\0\0", 9), std::string("Btwo cd\0\0", 9)})
    EXPECT_GE(dbi_write(handle, row.data(), table->record_length, 0), 0) << row;
  dbi_close(handle, 0);
  db_undescribe(table);
  std::ofstream(resources + "/forms/rw/U.frm") << "form main\n  field k1 5 20 1\n  field c01 7 20 4\n"
                                                  "  field c02 8 20 3\nend\n";
  return resources;
}

// The rows of table U as they lie in the file, zero bytes shown as "~".
std::vector<std::string> rows_of_u() {
  DbTable* table = db_describe("U", nullptr);
  std::vector<std::string> rows;
  const int handle = dbi_genopen(table->path.c_str(), "U", 0, 1, 0);
  std::string row(static_cast<std::size_t>(table->record_length), '\0');
  char key[121] = {};
  for (int mode = readmode::first;
       dbi_read(handle, mode, key, 1, lockflag::none, row.data(), table->record_length) >= 0; mode = readmode::next) {
    std::string shown = row;
    std::replace(shown.begin(), shown.end(), '\0', '~');
    rows.push_back(shown);
  }
  dbi_close(handle, 0);
  db_undescribe(table);
  return rows;
}

}  // namespace

// A new row's texts of every key, not only of the first, are stored
// blank-padded; a rewrite the table refuses (the value of a unique second
// key already taken) is told and leaves the row as it was.
TEST(GenericMaintenance, KeyTextsArePaddedAndARefusedRewriteIsTold) {
  fixture::RunCompany company("", "genmnt_unique");
  const std::string resources = make_table_u(make_table_t(company.path(), {}));
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "rw:generic_maintenance U,1",
                         "C<F9>\nxy\nz<F9>\nA<F9>\ntwo<F9>\n<ENTER>\n<F1>\n", "CYCLOR_RESOURCES='" + resources + "'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> waits = capture_waits(run.capture);
  ASSERT_EQ(waits.size(), 7u) << run.capture;
  setapp("rw", "U", 10);
  EXPECT_TRUE(shows(waits[5], fmsg("record_not_stored", "U", "A", 0))) << waits[5];
  EXPECT_EQ(rows_of_u(), (std::vector<std::string>{"Aone ab~~", "Btwo cd~~", "Cxy  z~~~"}));
}

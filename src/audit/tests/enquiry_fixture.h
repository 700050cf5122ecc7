// For enquiry tests: fixture text of enquiry definitions, the table "t"
// they read (keys k1+k2, k2 alone and k1+c01) and a resources folder whose
// forms of module "ce", program "enqtest", the enquiries use.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "src/audit/enquiries/enquiry_load.h"
#include "tools/run_company.h"

namespace enquiry_test {

inline std::string header_row(const char* name, const char* related = "") {
  return std::string("row\nenquiry_name \"") + name + "\"\ndescription \"Enquiry " + name +
         "\"\napplication \"enqtest\"\nrelated_table \"" + related + "\"\n";
}

struct WindowSpec {
  const char* name;
  int sequence;  // 0 for a called window
  const char* table = "t";
  const char* prefix = "T";
  const char* display_form = "t_disp";
  const char* selection_form = "";
  const char* key_number = "";
  const char* sort_column = "";
  const char* sort_order = "";
  const char* display_going_forward = "Y";
  const char* select_going_forward = "";
};

inline std::string window_row(const char* enquiry, const WindowSpec& w) {
  char text[1200];
  char sequence[4] = "   ";
  if (w.sequence) std::snprintf(sequence, sizeof sequence, "%3d", w.sequence);
  std::snprintf(text, sizeof text,
                "row\nwindow_key \"%-20.20s%s\"\nsequence_key \"%-20.20s%s\"\ntable_name \"%s\"\nprefix \"%s\"\n"
                "display_form \"%s\"\nselection_form \"%s\"\nkey_number \"%s\"\narray_column \"k1\"\n"
                "display_going_forw \"%s\"\nselect_going_forward \"%s\"\nsort_column \"%s\"\nsort_order \"%s\"\n",
                enquiry, w.name, enquiry, sequence, w.table, w.prefix, w.display_form, w.selection_form,
                w.key_number, w.display_going_forward, w.select_going_forward, w.sort_column, w.sort_order);
  return text;
}

inline std::string column_row(const char* enquiry, const char* window, const char* column, const char* selection,
                              const char* case_sensitive = "Y") {
  char text[400];
  std::snprintf(text, sizeof text, "row\ncolumn_key \"%-20.20s%-20.20s%s\"\nselection \"%s\"\ncase_sensitive \"%s\"\n",
                enquiry, window, column, selection, case_sensitive);
  return text;
}

// Table "t": k1 and k2 of 2 characters, c01 of 3, amount a (a double).
inline dictionary::TableDefinition table_t() {
  dictionary::TableDefinition t;
  t.name = "t";
  t.file = "t.m";
  t.description = "Table t";
  t.record_length = 20;
  t.columns = {{"k1", 1, 0, 3}, {"k2", 1, 3, 3}, {"c01", 1, 6, 4}, {"a", 5, 10, 8}};
  t.keys = {{"t_k12", {"k1", "k2"}, true}, {"t_k2", {"k2"}, false}, {"t_k1c", {"k1", "k2", "c01"}, true}};
  return t;
}

// A table whose longest column name has the length given.
inline dictionary::TableDefinition table_named_long(const std::string& name, int longest) {
  dictionary::TableDefinition t;
  t.name = name;
  t.file = name + ".m";
  t.description = "Long names";
  t.record_length = 8;
  t.columns = {{"k1", 1, 0, 3}, {std::string(static_cast<std::size_t>(longest), 'n'), 1, 3, 5}};
  t.keys = {{name + "_k", {"k1"}, true}};
  return t;
}

// A row of table t.
struct TRow {
  const char* k1;
  const char* k2;
  const char* c01;
  double a;
};

// Writes rows into table t (keys blank-padded as the system stores them).
inline void write_t_rows(const std::vector<TRow>& rows) {
  DbTable* table = db_describe("t", nullptr);
  ASSERT_NE(table, nullptr);
  const int handle = dbi_genopen(table->path.c_str(), "t", 2, 1, 0);
  ASSERT_GE(handle, 0);
  for (const TRow& r : rows) {
    char row[20] = {};
    std::snprintf(row, 7, "%-3.3s%-3.3s", r.k1, r.k2);
    std::snprintf(row + 6, 4, "%s", r.c01);
    std::memcpy(row + 10, &r.a, sizeof r.a);
    EXPECT_GE(dbi_write(handle, row, sizeof row, 0), 0);
  }
  dbi_close(handle, 0);
  db_undescribe(table);
}

inline void define(const dictionary::TableDefinition& definition) {
  ASSERT_EQ(dictionary::define_table(definition), 0) << definition.name;
  ASSERT_EQ(dictionary::create_table(definition.name), 0) << definition.name;
}

// The forms every test enquiry uses: the displays "t_disp" and "u_disp"
// (prefix "U") of table t (five lines), the selection form "t_sel" below
// them, "l_disp" for the long-named tables (prefixes "AB" and "A").
inline constexpr const char* kForms = R"(
form t_disp
  field TD_TITLE 3 2 30
  field TD_ACTIVE 3 40 1
  field TD_STATUS 3 50 20
  field TD_KEY_NUMBER 3 75 1
  array TDk1 5 2 2 5
  array TDk2 5 6 2 5
  array TDc01 5 10 3 5
  array TD_END_OF_FILE 5 20 12 5
end
form t_sel
  field TS_TITLE 19 2 30
  field TSk1 20 2 20
  field TSc01 21 2 20
end
form u_disp
  field UD_TITLE 13 2 30
  field UD_ACTIVE 13 40 1
  field UD_STATUS 13 50 20
  array UDk1 15 2 2 5
  array UDk2 15 6 2 5
  array UDc01 15 10 3 5
  array UD_END_OF_FILE 15 20 12 5
end
form l_disp
  array ABDk1 5 2 2 5
  array ADk1 5 10 2 5
end
)";

// A resources folder of the test: the project's messages and the forms
// above under module "ce", program "enqtest", in use while it lives.
class EnquiryResources {
 public:
  explicit EnquiryResources(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(dir) / "forms" / "ce");
    fs::copy(fs::path(CYCLOR_SOURCE_DIR) / "resources" / "messages", fs::path(dir) / "messages",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(fs::path(CYCLOR_SOURCE_DIR) / "resources" / "forms", fs::path(dir) / "forms",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(dir + "/forms/ce/enqtest.frm") << kForms;
    setenv("CYCLOR_RESOURCES", dir.c_str(), 1);
    messages_reload();
  }
  ~EnquiryResources() {
    unsetenv("CYCLOR_RESOURCES");
    messages_reload();
  }
  EnquiryResources(const EnquiryResources&) = delete;
  EnquiryResources& operator=(const EnquiryResources&) = delete;
};

inline constexpr const char* kTables = "table ceenqh.m\n";

// The fixture text of an enquiry: its header, windows and columns.
inline std::string definition(const char* enquiry, const std::vector<WindowSpec>& windows,
                              const std::vector<std::string>& columns = {}, const char* related = "") {
  std::string text = std::string(kTables) + enquiry_test::header_row(enquiry, related) + "table ceenqw.m\n";
  for (const WindowSpec& w : windows) text += enquiry_test::window_row(enquiry, w);
  text += "table ceenqc.m\n";
  for (const std::string& column : columns) text += column;
  return text;
}

// A loaded one-window enquiry over table t with the columns' selections.
struct LoadedWindow {
  LoadedWindow(const std::vector<std::string>& columns, const WindowSpec& spec = {"W1", 1},
               const std::vector<TRow>& rows = {})
      : company(definition("ES", {spec}, columns), "enq_window"), resources(company.path() + "/res") {
    enquiry_test::define(enquiry_test::table_t());
    write_t_rows(rows);
    company.script("");
    context.enquiry_name = "ES";
    EnquiryCall call;
    call.enquiry = "ES";
    call.run_mode = 'T';
    setapp("ce", "enqtest", 0);
    int last = 0;
    loaded = LoadEnquiry(call, context, &last);
  }
  ~LoadedWindow() { CloseEnquiry(context, false); }
  EnquiryWindow& window() { return context.windows.at("W1"); }
  fixture::RunCompany company;
  enquiry_test::EnquiryResources resources;
  EnquiryContext context;
  int loaded = 0;
};

}  // namespace enquiry_test

// The report-definition store of reports printed to the database.
#include "platform/core/output/report_definitions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"

namespace {

#pragma pack(push, 1)
struct rptctl_row {
  char report_name[37];
  char title[61];
  char control[2];
};
struct rptsect_row {
  char section_key[67];
  char report_name[37];
  char application[3];
  char program[21];
  char form[41];
  char subform[21];
  std::int32_t record;
  std::int32_t spool_job;
  char title[61];
};
struct rptval_row {
  char value_key[71];  // the section key and the value's number, "%04d"
  char field[21];
  std::int32_t row;
  std::int32_t column;
  std::int32_t group;
  std::int32_t source_line;
  char text[129];
};
#pragma pack(pop)

dictionary::TableDefinition report_definitions_control() {
  using R = rptctl_row;
  dictionary::TableDefinition d{-1, "rptctl", "rptctl.m", "", "Report control", 'S', sizeof(R),
                                {DICTIONARY_FIELD("report_name", 1, R, report_name),
                                 DICTIONARY_FIELD("title", 1, R, title), DICTIONARY_FIELD("control", 1, R, control)},
                                {{"rptctl_key", {"report_name"}, true}}, {}};
  d.blank_padded_keys = true;
  return d;
}

dictionary::TableDefinition report_definitions_sections() {
  using R = rptsect_row;
  dictionary::TableDefinition d{-1, "rptsect", "rptsect.m", "", "Report definition sections", 'S', sizeof(R),
                                {DICTIONARY_FIELD("section_key", 1, R, section_key),
                                 DICTIONARY_FIELD("report_name", 1, R, report_name),
                                 DICTIONARY_FIELD("application", 1, R, application),
                                 DICTIONARY_FIELD("program", 1, R, program), DICTIONARY_FIELD("form", 1, R, form),
                                 DICTIONARY_FIELD("subform", 1, R, subform), DICTIONARY_FIELD("record", 3, R, record),
                                 DICTIONARY_FIELD("spool_job", 3, R, spool_job), DICTIONARY_FIELD("title", 1, R, title)},
                                {{"rptsect_key", {"section_key"}, true}}, {}};
  d.blank_padded_keys = true;
  return d;
}

dictionary::TableDefinition report_definitions_values() {
  using R = rptval_row;
  dictionary::TableDefinition d{-1, "rptval", "rptval.m", "", "Report definition values", 'S', sizeof(R),
                                {DICTIONARY_FIELD("value_key", 1, R, value_key), DICTIONARY_FIELD("field", 1, R, field),
                                 DICTIONARY_FIELD("row", 3, R, row), DICTIONARY_FIELD("column", 3, R, column),
                                 DICTIONARY_FIELD("group", 3, R, group),
                                 DICTIONARY_FIELD("source_line", 3, R, source_line),
                                 DICTIONARY_FIELD("text", 1, R, text)},
                                {{"rptval_key", {"value_key"}, true}}, {}};
  d.blank_padded_keys = true;
  return d;
}

const dictionary::Registration report_control_table(report_definitions_control());
const dictionary::Registration report_sections_table(report_definitions_sections());
const dictionary::Registration report_values_table(report_definitions_values());

constexpr const char* kDefinitionsApplication = "rw";
constexpr const char* kDefinitionsProgram = "report_writer";
constexpr const char* kTitleForm = "qel_vdf_title_form";
constexpr const char* kTitleField = "title";

struct stored_value {
  std::string application, program, form, subform, field, text;
  int row = 0, column = 0, source_line = 0, spool_job = 0, group = 0;
  long record = 0;
};

struct definitions_run {
  std::map<std::string, int> jobs;
  std::map<std::tuple<int, int, int>, int> groups;
  std::vector<stored_value> values;
  int sections = 0;           // the run's section counter
  bool replaced = false;      // the report's earlier definition is gone
};

definitions_run& definitions_state() {
  static definitions_run run;
  return run;
}

// Copies a text into a fixed column, cut to fit and blank-padded.
template <std::size_t N>
void definitions_put(char (&column)[N], const std::string& text) {
  std::snprintf(column, N, "%-*.*s", static_cast<int>(N - 1), static_cast<int>(N - 1), text.c_str());
}

// Opens a table of the store, made when missing.
int definitions_open(const char* name, int mode) {
  const dictionary::TableDefinition* d = dictionary::registered(name);
  const std::string path = dictionary::default_path(*d);
  int handle = dbi_open(path.c_str(), mode, 0, 0);
  if (handle == dbstatus::missing) {
    if (const int made = dictionary::create_table(name); made < 0) return made;
    handle = dbi_open(path.c_str(), mode, 0, 0);
  }
  return handle;
}

// Erases the rows of a table of the store whose key begins with the
// report's name (every section key does, and every value key).
int definitions_erase_rows(int handle, const char* name, std::size_t length, void* row, int row_length) {
  char key[121] = {};
  for (int mode = 4;; mode = 2) {
    int status = dbi_read(handle, mode, key, 1, 0, row, row_length);
    if (dbstatus::no_row(status)) return 0;
    if (status < 0) return status;
    if (std::memcmp(row, name, length) != 0) continue;
    // Only the rows erased are held, until the transaction ends.
    status = dbi_read(handle, 1, key, 1, 1, row, row_length);
    if (status < 0) return status;
    if (const int erased = dbi_erase(handle, 0); erased < 0) return erased;
  }
}

int definitions_erase_report(int sections, int values, const std::string& report) {
  char name[37] = {};
  std::snprintf(name, sizeof name, "%-36.36s", report.c_str());
  rptsect_row section{};
  if (const int st = definitions_erase_rows(sections, name, 36, &section, sizeof section); st < 0) return st;
  rptval_row value{};
  return definitions_erase_rows(values, name, 36, &value, sizeof value);
}

int definitions_write_section(int sections, const std::string& report, const std::string& title,
                              const stored_value& first, int spool_job, std::string& key) {
  char text[121] = {};
  std::snprintf(text, sizeof text, "%-36.36s%-2.2s%-20.20s%-4.4s%04d", report.c_str(), kDefinitionsApplication,
                kDefinitionsProgram, "0001", ++definitions_state().sections);
  key = text;
  rptsect_row row{};
  definitions_put(row.section_key, key);
  definitions_put(row.report_name, report);
  definitions_put(row.application, first.application);
  definitions_put(row.program, first.program);
  definitions_put(row.form, first.form);
  definitions_put(row.subform, first.subform);
  row.record = static_cast<std::int32_t>(first.record);
  row.spool_job = spool_job;
  definitions_put(row.title, title);
  return dbi_write(sections, &row, sizeof row, 0);
}

int definitions_write_value(int values, const std::string& key, int sequence, const stored_value& v) {
  rptval_row row{};
  char value_key[121] = {};
  std::snprintf(value_key, sizeof value_key, "%s%04d", key.c_str(), sequence);
  definitions_put(row.value_key, value_key);
  definitions_put(row.field, v.field);
  row.row = v.row;
  row.column = v.column;
  row.group = v.group;
  row.source_line = v.source_line;
  definitions_put(row.text, v.text);
  return dbi_write(values, &row, sizeof row, 0);
}

bool definitions_same_section(const stored_value& a, const stored_value& b) {
  return a.application == b.application && a.program == b.program && a.form == b.form && a.subform == b.subform &&
         a.record == b.record;
}

int definitions_write(int sections, int values, const std::string& report, const std::string& title,
                      int spool_job) {
  definitions_run& run = definitions_state();
  if (!run.replaced) {
    if (const int erased = definitions_erase_report(sections, values, report); erased < 0) return erased;
  }
  stored_value heading;
  heading.application = kDefinitionsApplication;
  heading.program = kDefinitionsProgram;
  heading.form = kTitleForm;
  heading.field = kTitleField;
  heading.text = title;
  std::string key;
  if (int st = definitions_write_section(sections, report, title, heading, spool_job, key); st < 0) return st;
  if (int st = definitions_write_value(values, key, 1, heading); st < 0) return st;
  const stored_value* open = nullptr;
  int sequence = 0;
  for (const stored_value& v : run.values) {
    if (v.spool_job != spool_job) continue;
    if (!open || !definitions_same_section(*open, v)) {
      if (int st = definitions_write_section(sections, report, title, v, spool_job, key); st < 0) return st;
      open = &v;
      sequence = 0;
    }
    if (int st = definitions_write_value(values, key, ++sequence, v); st < 0) return st;
  }
  return 0;
}

}  // namespace

int DB_PRINTING() {
  const char* on = std::getenv("CYCLOR_DB_PRINTING");
  return on && std::strcmp(on, "1") == 0 ? 1 : 0;
}

void setQELReportJobno(const char* output, int job) { definitions_state().jobs[output] = job; }

int getQELReportJobno(const char* output) {
  const auto& jobs = definitions_state().jobs;
  const auto found = jobs.find(output);
  return found == jobs.end() ? -1 : found->second;
}

void setQELGroup(int kind, int key_line, int key_column, int group) {
  definitions_state().groups[{kind, key_line, key_column}] = group;
}

int getQELGroup(int event, int key_line, int key_column) {
  const auto& groups = definitions_state().groups;
  const auto found = groups.find({event, key_line, key_column});
  return found == groups.end() ? 0 : found->second;
}

char UpdateReportControlFile(const char* report, const char* title, const char*) {
  const int handle = definitions_open("rptctl", 2);
  if (handle < 0) return '\0';
  rptctl_row row{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-36.36s", report);
  int status = dbi_read(handle, 1, key, 1, 1, &row, sizeof row);
  char control = ' ';
  if (status >= 0) {
    if (row.control[0]) control = row.control[0];
    definitions_put(row.title, title);
    status = dbi_rewrt(handle, &row, sizeof row, 0);
  } else if (dbstatus::no_row(status)) {
    definitions_put(row.report_name, report);
    definitions_put(row.title, title);
    definitions_put(row.control, " ");
    status = dbi_write(handle, &row, sizeof row, 0);
  }
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
  return status < 0 ? '\0' : control;
}

void StoreQELValue(const char* application, const char* program, const char* form, const char* subform,
                   const char* field, int row, int column, long record, const char* text, int source_line,
                   int spool_job, int group) {
  stored_value v{application, program, form, subform, field, text, row, column, source_line, spool_job, group,
                 record};
  definitions_state().values.push_back(std::move(v));
}

int GenerateRequiredReportDefinition(const char* report, const char* title, int spool_job) {
  const int sections = definitions_open("rptsect", 2);
  if (sections < 0) return sections;
  const int values = definitions_open("rptval", 2);
  if (values < 0) {
    dbi_close(sections, 0);
    return values;
  }
  int status = dbi_beginx();
  if (status >= 0) {
    status = definitions_write(sections, values, report, title, spool_job);
    if (status < 0) dbi_abortx();
    else status = dbi_commitx();
  }
  dbi_close(values, 0);
  dbi_close(sections, 0);
  if (status >= 0) definitions_state().replaced = true;
  return status < 0 ? status : 0;
}

void DBPrintCleanUp() { definitions_state() = definitions_run{}; }

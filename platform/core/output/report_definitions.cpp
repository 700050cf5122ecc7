// The report-definition store of reports printed to the database.
#include "platform/core/output/report_definitions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/report_store.h"
#include "platform/core/output/report_views.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"

namespace {

#pragma pack(push, 1)
// Gathers the values printed during a run in one static state object and turns them into the rows
// of a report definition. Values enter through StoreQELValue and come back per spool job through
// GetNextQELValue. Sections are built in a buffer: DoWriteDBLevelInfo queues the section and
// DoWriteDBPrintBufferToDB then adds the buffered values to it, so they must run in that order.
// GenerateRequiredReportDefinition writes the queue, and through report_views_write the job's map
// and view rows, in one transaction. Job numbers, groups and spool definitions share the same
// state until DBPrintCleanUp.
struct rptctl_row {
  char report_name[37];
  char title[61];
  char control[2];
};
struct rptsect_row {
  // 66 characters and the ending null, as report_section_key builds them: 36 for the report name,
  // 2 and 20 for two constants, then two groups of 4 digits.
  char section_key[67];
  char report_name[37];
  char application[3];
  char program[21];
  char form[41];
  char subform[21];
  std::int32_t record;
  std::int32_t spool_job;
  char title[61];
  std::int32_t fields;  // the distinct fields of its values
};
struct rptval_row {
  char value_key[71];  // the section key and the value's number, "%04d"
  char field[21];
  std::int32_t row;
  std::int32_t column;
  std::int32_t group;
  std::int32_t source_line;
  char text[report_store_value_size + 1];
};
#pragma pack(pop)

dictionary::TableDefinition report_definitions_control() {
  using R = rptctl_row;
  // The record length is the size of the packed struct, and the same struct is handed to dbi_read
  // and dbi_write, so the struct and this field list must change together.
  dictionary::TableDefinition d{-1, "rptctl", "rptctl.m", "", "Report control", 'S', sizeof(R),
                                {DICTIONARY_FIELD("report_name", 1, R, report_name),
                                 DICTIONARY_FIELD("title", 1, R, title), DICTIONARY_FIELD("control", 1, R, control)},
                                {{"rptctl_key", {"report_name"}, true}}, {}};
  // report_store_put fills the key column with blanks up to its last byte, so lookups pad their
  // key the same way.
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
                                 DICTIONARY_FIELD("spool_job", 3, R, spool_job), DICTIONARY_FIELD("title", 1, R, title),
                                 DICTIONARY_FIELD("fields", 3, R, fields)},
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

// definitions_open finds the tables by the names registered here.
const dictionary::Registration report_control_table(report_definitions_control());
const dictionary::Registration report_sections_table(report_definitions_sections());
const dictionary::Registration report_values_table(report_definitions_values());

struct stored_value {
  report_value value;
  int spool_job = 0;  // 0: a record of the run's layout, taken by the next definition read
  // Set when a read hands the value out. It bars a value of spool job 0 from later reads for a
  // real job; a job's own values can be read again.
  bool taken = false;
};

struct pending_section {
  report_value heading;  // application, program, form, subform, record
  int fields = 0;
  std::vector<report_value> values;
};

struct definitions_run {
  std::map<std::string, int> jobs;
  std::map<std::tuple<int, int, int>, int> groups;
  std::vector<stored_value> values;
  // One place serves every spool job, so a walk for another job has to start with first set.
  std::size_t next_value = 0;  // GetNextQELValue's place
  std::vector<rpt_spool_def> spool_defs;
  // An index and not a pointer, because adding a definition can move the vector's elements; -1
  // means none is current.
  int current_spool_def = -1;
  std::vector<pending_section> pending;  // the definition being generated
  pending_section buffer;
  bool replace = false;   // InitialiseReport(1) was called
  bool replaced = false;  // the report's earlier definition is gone
  // Runs on from one definition to the next, so two definitions of one report in the same run get
  // different section keys.
  int sections = 0;       // the run's count of written sections
};

definitions_run& definitions_state() {
  static definitions_run run;
  return run;
}

// Opens a table of the store, made when missing.
int definitions_open(const char* name, int mode) {
  // The name must be a registered table, as the result is dereferenced at once.
  const dictionary::TableDefinition* d = dictionary::registered(name);
  const std::string path = dictionary::default_path(*d);
  int handle = dbi_open(path.c_str(), mode, 0, 0);
  // Only a missing table is created and opened again; another failure goes back to the caller as a
  // negative handle.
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
  // The first pass reads with mode 4 and the later ones with mode 2, until no row is left; an
  // empty table therefore ends with 0.
  for (int mode = 4;; mode = 2) {
    int status = dbi_read(handle, mode, key, 1, 0, row, row_length);
    if (dbstatus::no_row(status)) return 0;
    if (status < 0) return status;
    // The compare looks at the first bytes of the row, so the key has to stay the first column of
    // these tables. A row of another report is passed over and does not end the scan.
    if (std::memcmp(row, name, length) != 0) continue;
    // Only the rows erased are held, until the transaction ends.
    status = dbi_read(handle, 1, key, 1, 1, row, row_length);
    if (status < 0) return status;
    if (const int erased = dbi_erase(handle, 0); erased < 0) return erased;
  }
}

// The tables of a definition, open for writing.
struct definitions_tables {
  // -1 marks a table that is not open, which definitions_close passes over.
  int sections = -1, values = -1, map = -1, view = -1;
};

int definitions_erase_report(const definitions_tables& t, const std::string& report) {
  char name[37] = {};
  // Padding to the full 36 characters keeps "SALES" from also matching the rows of "SALES2".
  std::snprintf(name, sizeof name, "%-36.36s", report.c_str());
  const std::pair<int, const char*> tables[] = {
      {t.sections, "rptsect"}, {t.values, "rptval"}, {t.map, "rptsfmap"}, {t.view, "rptview"}};
  for (const auto& [handle, table] : tables) {
    // The four tables have records of different lengths, so the buffer is sized for each.
    std::vector<char> row(static_cast<std::size_t>(dictionary::registered(table)->record_length));
    if (const int st = definitions_erase_rows(handle, name, 36, row.data(), static_cast<int>(row.size())); st < 0)
      return st;
  }
  return 0;
}

int definitions_write_section(int sections, const std::string& report, const std::string& title,
                              const pending_section& section, int spool_job, std::string& key) {
  // The key goes back to the caller, which builds the value keys from it. The number is used up
  // even if the write below fails.
  key = report_section_key(report.c_str(), ++definitions_state().sections);
  const report_value& h = section.heading;
  rptsect_row row{};
  report_store_put(row.section_key, key);
  report_store_put(row.report_name, report);
  report_store_put(row.application, h.application);
  report_store_put(row.program, h.program);
  report_store_put(row.form, h.form);
  report_store_put(row.subform, h.subform);
  row.record = static_cast<std::int32_t>(h.record);
  row.spool_job = spool_job;
  report_store_put(row.title, title);
  row.fields = section.fields;
  return dbi_write(sections, &row, sizeof row, 0);
}

int definitions_write_value(int values, const std::string& key, int sequence, const report_value& v) {
  rptval_row row{};
  char value_key[121] = {};
  // The third value of a section gets the 66-character section key followed by "0003", which fills
  // the 70 characters of the column.
  std::snprintf(value_key, sizeof value_key, "%s%04d", key.c_str(), sequence);
  report_store_put(row.value_key, value_key);
  report_store_put(row.field, v.field);
  row.row = v.row;
  row.column = v.column;
  row.group = v.group;
  row.source_line = v.source_line;
  report_store_put(row.text, v.text);
  return dbi_write(values, &row, sizeof row, 0);
}

int definitions_write(const definitions_tables& t, const char* report, const std::string& title, int spool_job,
                      int job) {
  definitions_run& run = definitions_state();
  // The erase lies in the caller's transaction, so an abort brings the earlier definition back.
  // Later definitions of the run skip it, or they would erase the ones just written.
  if (run.replace && !run.replaced) {
    if (const int erased = definitions_erase_report(t, report); erased < 0) return erased;
  }
  for (const pending_section& section : run.pending) {
    std::string key;
    if (int st = definitions_write_section(t.sections, report, title, section, spool_job, key); st < 0) return st;
    // Value numbers start again at 1 in each section, since the section key already tells the
    // sections apart.
    int sequence = 0;
    for (const report_value& v : section.values) {
      if (int st = definitions_write_value(t.values, key, ++sequence, v); st < 0) return st;
    }
  }
  return report_views_write(t.map, t.view, report, job);
}

void definitions_close(const definitions_tables& t) {
  // Closes in the reverse of the opening order and copes with a set that was opened only in part.
  for (const int handle : {t.view, t.map, t.values, t.sections}) {
    if (handle >= 0) dbi_close(handle, 0);
  }
}

}  // namespace

int DB_PRINTING() {
  const char* on = std::getenv("CYCLOR_DB_PRINTING");
  // Just the exact text "1" switches it on; an unset variable or a text such as "yes" gives 0.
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
  // The event number has to equal the kind the group was set under, since both are the first part
  // of the key.
  const auto found = groups.find({event, key_line, key_column});
  return found == groups.end() ? 0 : found->second;
}

char UpdateReportControlFile(const char* report, const char* title, const char*) {
  const int handle = definitions_open("rptctl", 2);
  if (handle < 0) return '\0';
  rptctl_row row{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-36.36s", report);
  // The row is held from this read until dbi_unlock, so the rewrite works on the row that was
  // read.
  int status = dbi_read(handle, 1, key, 1, 1, &row, sizeof row);
  char control = ' ';
  if (status >= 0) {
    // An existing row keeps its control character and only its title changes; an empty column
    // counts as a blank.
    if (row.control[0]) control = row.control[0];
    report_store_put(row.title, title);
    status = dbi_rewrt(handle, &row, sizeof row, 0);
  } else if (dbstatus::no_row(status)) {
    report_store_put(row.report_name, report);
    report_store_put(row.title, title);
    report_store_put(row.control, " ");
    status = dbi_write(handle, &row, sizeof row, 0);
  }
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
  // A read that failed for a reason other than a missing row skips both writes and also ends here
  // as '\0'.
  return status < 0 ? '\0' : control;
}

void InitialiseRPTSpoolDef() {
  definitions_state().spool_defs.clear();
  // The index has to go with the list, or Getcurspoolptr would reach into an empty vector.
  definitions_state().current_spool_def = -1;
}

void addRPTSpoolDef(int job, const char* report, const char* title, int spool_job, char control, int) {
  for (rpt_spool_def& d : definitions_state().spool_defs) {
    // There is one entry a job: a second call refreshes title, spool job and control but keeps the
    // report name of the first.
    if (d.job != job) continue;
    d.title = title;
    d.spool_job = spool_job;
    d.control = control;
    return;
  }
  // Adding can move the entries, so a pointer from findRPTSpoolDef or Getcurspoolptr holds only
  // until the next new job.
  definitions_state().spool_defs.push_back({job, report, title, spool_job, control});
}

const rpt_spool_def* findRPTSpoolDef(int job, int, int spool_job) {
  definitions_run& run = definitions_state();
  for (std::size_t i = 0; i < run.spool_defs.size(); ++i) {
    const rpt_spool_def& d = run.spool_defs[i];
    // With a job of 0 or more the spool job is ignored. When nothing matches, the entry that was
    // current stays current.
    if (job >= 0 ? d.job == job : d.spool_job == spool_job) {
      run.current_spool_def = static_cast<int>(i);
      return &d;
    }
  }
  return nullptr;
}

const rpt_spool_def* Getcurspoolptr() {
  const definitions_run& run = definitions_state();
  return run.current_spool_def < 0 ? nullptr : &run.spool_defs[static_cast<std::size_t>(run.current_spool_def)];
}

void StoreQELValue(const char* application, const char* program, const char* form, const char* subform,
                   const char* field, int row, int column, long record, const char* text, int source_line,
                   int spool_job, int group) {
  // The initializer follows the member order of report_value, where record comes last, and not the
  // order of the parameters.
  report_value v{application, program, form, subform, field, text, row, column, source_line, group, record};
  definitions_state().values.push_back({std::move(v), spool_job});
}

bool report_store_has_values(const char* application, const char* program, const char* form, int spool_job) {
  for (const stored_value& v : definitions_state().values) {
    // The spool job must match exactly, so a value kept under 0 does not count for a real job,
    // even after that job's read has taken it.
    if (v.spool_job == spool_job && v.value.application == application && v.value.program == program &&
        v.value.form == form)
      return true;
  }
  return false;
}

bool GetNextQELValue(report_value& value, bool first, int spool_job) {
  definitions_run& run = definitions_state();
  if (first) run.next_value = 0;
  while (run.next_value < run.values.size()) {
    stored_value& v = run.values[run.next_value++];
    // With values kept for jobs 0, 7 and 8, a walk for job 7 gets the first two. A later walk for
    // job 8 gets just the third, because the first is taken by then.
    if (v.spool_job != spool_job && (v.spool_job != 0 || v.taken)) continue;
    v.taken = true;
    value = v.value;
    return true;
  }
  return false;
}

void addQELReportTitle(const char*, const char* application, const char* program, const char* form,
                       const char* field, const char* title) {
  pending_section section;
  section.heading.application = application;
  section.heading.program = program;
  section.heading.form = form;
  // Copied while the heading has no field or text, so the section row stays free of them and only
  // the value carries the title.
  report_value v = section.heading;
  v.field = field;
  v.text = title;
  section.values.push_back(std::move(v));
  section.fields = 1;
  auto& pending = definitions_state().pending;
  // Going in at the front gives the title section the lowest number of its definition, even when
  // other sections are already queued.
  pending.insert(pending.begin(), std::move(section));
}

void DoInitDBPrintBuffer(const report_value& first) {
  pending_section& buffer = definitions_state().buffer;
  // Drops values and a field count left from the section before, so UpdateSubFormNoOfFields has to
  // come after this call.
  buffer = pending_section{};
  buffer.heading = first;
  buffer.heading.field.clear();
  buffer.heading.text.clear();
}

void addToDBPrintBuffer(const char* field, const report_value& value) {
  report_value v = value;
  // The given field name replaces the one the value was stored with; its text, place and group
  // stay.
  v.field = field;
  definitions_state().buffer.values.push_back(std::move(v));
}

void UpdateSubFormNoOfFields(int fields) { definitions_state().buffer.fields = fields; }

void DoWriteDBLevelInfo(const char*) {
  definitions_run& run = definitions_state();
  pending_section section;
  section.heading = run.buffer.heading;
  // The count is copied now, so it must be set before this call. The values stay in the buffer for
  // DoWriteDBPrintBufferToDB.
  section.fields = run.buffer.fields;
  run.pending.push_back(std::move(section));
}

void DoWriteDBPrintBufferToDB() {
  definitions_run& run = definitions_state();
  // Without a queued section there is nothing to attach the values to, and they stay in the
  // buffer.
  if (run.pending.empty()) return;
  auto& values = run.pending.back().values;
  values.insert(values.end(), run.buffer.values.begin(), run.buffer.values.end());
  // Emptied so that a second call does not add the same values twice.
  run.buffer.values.clear();
}

void InitialiseReport(int replace) { definitions_state().replace = replace != 0; }

int GenerateRequiredReportDefinition(const char* report, const char* title, int spool_job, int job) {
  const char* names[] = {"rptsect", "rptval", "rptsfmap", "rptview"};
  int handles[4] = {-1, -1, -1, -1};
  int status = 0;
  // Stops at the first table that cannot be opened; the handles after it stay -1 and no
  // transaction is begun.
  for (int i = 0; i < 4 && status >= 0; ++i) {
    handles[i] = definitions_open(names[i], 2);
    if (handles[i] < 0) status = handles[i];
  }
  const definitions_tables tables{handles[0], handles[1], handles[2], handles[3]};
  if (status >= 0) status = dbi_beginx();
  if (status >= 0) {
    status = definitions_write(tables, report, title, spool_job, job);
    if (status < 0) dbi_abortx();
    else status = dbi_commitx();
  }
  definitions_close(tables);
  definitions_run& run = definitions_state();
  // Set only after the commit, so that after a failure the next definition still erases the
  // earlier one.
  if (status >= 0 && run.replace) run.replaced = true;
  // The queue and the job's view entries go even after a failure, so they do not slip into the
  // next definition.
  run.pending.clear();
  report_views_written(job);
  return status < 0 ? status : 0;
}

void DBPrintCleanUp() {
  definitions_state() = definitions_run{};
  report_views_reset();
}

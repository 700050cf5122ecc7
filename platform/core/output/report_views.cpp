// The forms, subform maps and view lists of report definitions.
#include "platform/core/output/report_views.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/report_definitions.h"
#include "platform/core/output/report_store.h"
#include "platform/core/storage/dbi.h"

namespace {

// Keeps a catalogue of forms, subforms and fields, the subform map and the view list of a run in
// one static state object. addFieldToSubformMap and the view list calls fill it, and the get
// functions answer from it with numbers counted from 1. Order matters when unused parts are
// dropped: markUsedField before RemoveUnusedFields, that before RemoveViewListUnusedFields, and
// setSubformViewTempMarker before removeFormsFromReportViewList. report_views_write then stores
// one job's map and view rows, and report_views_written clears that job's view entries.
constexpr int kViewAdd = 14;  // the report language's O_ADD and O_SUB
constexpr int kViewSub = 15;
constexpr const char* kViewApplication = "rw";
constexpr const char* kViewProgram = "report_writer";

#pragma pack(push, 1)
// One row for each field of a map record; a record with a chain of three fields gives three rows
// that differ in key, names and paste range.
struct rptsfmap_row {
  char map_key[71];  // the section key and the entry's number, "%04d"
  std::int32_t job;
  char form[41];
  char subform[21];
  char record_name[21];
  char field[21];
  std::int32_t row;
  std::int32_t column;
  std::int32_t paste_from;
  std::int32_t paste_to;
  std::int32_t kind;
  std::int32_t group;
  char format[21];
};
struct rptview_row {
  // 36, 4 and 4 characters and the ending null.
  char view_key[45];  // report name, job "%04d" and the entry's number "%04d"
  char kind[2];       // "T" a view table, "S" a section, "F" a field
  char application[3];
  char program[21];
  char form[41];
  char subform[21];
  char field[21];
  char type[2];
  char alignment[2];
  std::int32_t event_type;
  // Wide enough for the 66 characters of a section key; a longer table reference is cut.
  char reference[67];  // a table's reference, or a section's key
};
#pragma pack(pop)

dictionary::TableDefinition views_map_table() {
  using R = rptsfmap_row;
  dictionary::TableDefinition d{
      -1, "rptsfmap", "rptsfmap.m", "", "Report definition subform maps", 'S', sizeof(R),
      {DICTIONARY_FIELD("map_key", 1, R, map_key), DICTIONARY_FIELD("job", 3, R, job),
       DICTIONARY_FIELD("form", 1, R, form), DICTIONARY_FIELD("subform", 1, R, subform),
       DICTIONARY_FIELD("record_name", 1, R, record_name), DICTIONARY_FIELD("field", 1, R, field),
       DICTIONARY_FIELD("row", 3, R, row), DICTIONARY_FIELD("column", 3, R, column),
       DICTIONARY_FIELD("paste_from", 3, R, paste_from), DICTIONARY_FIELD("paste_to", 3, R, paste_to),
       DICTIONARY_FIELD("kind", 3, R, kind), DICTIONARY_FIELD("group", 3, R, group),
       DICTIONARY_FIELD("format", 1, R, format)},
      {{"rptsfmap_key", {"map_key"}, true}}, {}};
  // The key is written through report_store_put, which pads it with blanks.
  d.blank_padded_keys = true;
  return d;
}

dictionary::TableDefinition views_view_table() {
  using R = rptview_row;
  dictionary::TableDefinition d{
      -1, "rptview", "rptview.m", "", "Report definition view lists", 'S', sizeof(R),
      {DICTIONARY_FIELD("view_key", 1, R, view_key), DICTIONARY_FIELD("kind", 1, R, kind),
       DICTIONARY_FIELD("application", 1, R, application), DICTIONARY_FIELD("program", 1, R, program),
       DICTIONARY_FIELD("form", 1, R, form), DICTIONARY_FIELD("subform", 1, R, subform),
       DICTIONARY_FIELD("field", 1, R, field), DICTIONARY_FIELD("type", 1, R, type),
       DICTIONARY_FIELD("alignment", 1, R, alignment), DICTIONARY_FIELD("event_type", 3, R, event_type),
       DICTIONARY_FIELD("reference", 1, R, reference)},
      {{"rptview_key", {"view_key"}, true}}, {}};
  d.blank_padded_keys = true;
  return d;
}

// definitions_open and definitions_erase_report look these two tables up by name, although they
// are defined here.
const dictionary::Registration views_map_registration(views_map_table());
const dictionary::Registration views_view_registration(views_view_table());

struct views_field {
  std::string name;
  char type = 'S';
  char alignment = 'L';
  // Set by markUsedField and not cleared between spools, so a field used once survives later calls
  // of RemoveUnusedFields.
  bool used = false;
};

struct views_subform {
  std::string name;
  std::vector<views_field> fields;
  bool from_map = false;  // its fields come from the subform map
};

struct views_form {
  std::string application, program, form;
  std::vector<views_subform> subforms;
  bool redundant = false;  // no value of the spool being closed is on it
  // Full names are compared whole and not taken apart, because a part such as "report_writer" may
  // hold an underscore itself; getFormParts finds the parts by lookup.
  std::string full() const { return application + "_" + program + "_" + form; }
};

struct views_map_entry {
  int job = 0;
  std::string section_key;
  subform_map_record record;
  std::string subform;  // the definition's subform its values are kept under
};

// One entry of the view list, for a table, a section or a field; which members are filled depends
// on the kind.
struct views_entry {
  char kind = 'F';
  std::string application, program, form, subform, field, reference;
  char type = 'S';
  char alignment = 'L';
  int event_type = -1;  // a section's; -1 none
  int job = 0;
  // Set by setSubformViewTempMarker; an entry of the current job without it is dropped by
  // removeFormsFromReportViewList.
  bool marker = false;
};

struct views_run {
  std::vector<views_form> forms;
  std::map<std::string, long> variables;
  std::map<std::pair<std::string, std::string>, int> event_types;
  std::vector<views_map_entry> map;
  std::string map_form, map_subform;  // of the last map record
  // A set, so a subform added twice for the same print number counts once.
  std::set<std::tuple<std::string, std::string, int>> print_map;
  std::map<std::pair<std::string, std::string>, std::pair<int, int>> shapes;  // fields, lines
  std::vector<views_entry> view;
  std::set<std::tuple<std::string, std::string, std::string>> removed;  // full form, subform, field
};

views_run& views_state() {
  static views_run run;
  return run;
}

// Finds redundant forms too; just getFormCount and getFormName leave those out.
views_form* views_find_form(const std::string& full) {
  for (views_form& f : views_state().forms) {
    if (f.full() == full) return &f;
  }
  return nullptr;
}

views_form& views_form_of(const char* application, const char* program, const char* form) {
  const std::string full = std::string(application) + "_" + program + "_" + form;
  if (views_form* found = views_find_form(full)) return *found;
  // Adding a form can move the others, so a reference or pointer taken earlier must not be used
  // after a call that may add one.
  views_state().forms.push_back({application, program, form, {}, false});
  return views_state().forms.back();
}

views_subform& views_subform_of(views_form& form, const std::string& name) {
  for (views_subform& s : form.subforms) {
    if (s.name == name) return s;
  }
  // The same holds for the subforms of a form: adding one can move its neighbours.
  form.subforms.push_back({name, {}, false});
  return form.subforms.back();
}

views_subform* views_find_subform(const char* full_form, const char* subform) {
  views_form* form = views_find_form(full_form);
  if (!form) return nullptr;
  for (views_subform& s : form->subforms) {
    if (s.name == subform) return &s;
  }
  return nullptr;
}

views_field* views_field_at(const char* full_form, const char* subform, int field) {
  views_subform* s = views_find_subform(full_form, subform);
  // Field numbers count from 1: 1 gives the first element, while 0 or a number past the end gives
  // null.
  if (!s || field < 1 || field > static_cast<int>(s->fields.size())) return nullptr;
  return &s->fields[static_cast<std::size_t>(field - 1)];
}

void views_add_field(views_subform& s, const std::string& name, char type, char alignment) {
  if (name.empty()) return;
  for (const views_field& f : s.fields) {
    // A name already there keeps the type and alignment it was first added with.
    if (f.name == name) return;
  }
  s.fields.push_back({name, type, alignment, false});
}

// The field names a map record gives: its chain's texts, else its own.
std::vector<std::string> views_record_fields(const subform_map_record& r) {
  std::vector<std::string> names;
  for (const subform_map_field& f : r.fields) {
    if (!f.text.empty()) names.push_back(f.text);
  }
  // The record's own field also steps in when it has a chain but all the chain's texts are empty.
  if (names.empty() && !r.field.empty()) names.push_back(r.field);
  return names;
}

bool views_same_place(const views_entry& e, const char* application, const char* program, const char* form,
                      const char* subform) {
  return e.application == application && e.program == program && e.form == form && e.subform == subform;
}

int views_write_map(int table, int job) {
  // Counts through the whole job and does not restart at a new section, so records of two fields
  // and one field get 0001, 0002 and 0003.
  int entry = 0;
  for (const views_map_entry& m : views_state().map) {
    if (m.job != job) continue;
    const subform_map_record& r = m.record;
    std::vector<subform_map_field> fields = r.fields;
    // A record without a chain still gets one row, made from its own field and paste range.
    if (fields.empty()) fields.push_back({"", r.field, {r.paste[0], r.paste[1]}, 0});
    for (const subform_map_field& f : fields) {
      rptsfmap_row row{};
      char key[121] = {};
      std::snprintf(key, sizeof key, "%s%04d", m.section_key.c_str(), ++entry);
      report_store_put(row.map_key, key);
      row.job = job;
      report_store_put(row.form, r.form);
      // This is the subform of the record itself, which GetQELFieldXRef compares with a source
      // line, and not the built name in m.subform.
      report_store_put(row.subform, r.subform);
      report_store_put(row.record_name, f.name);
      report_store_put(row.field, f.text);
      row.row = r.row;
      row.column = r.column;
      row.paste_from = f.paste[0];
      row.paste_to = f.paste[1];
      row.kind = r.kind;
      row.group = r.group;
      report_store_put(row.format, r.format);
      if (const int st = dbi_write(table, &row, sizeof row, 0); st < 0) return st;
    }
  }
  return 0;
}

int views_write_view(int table, const char* report, int job) {
  int entry = 0;
  for (const views_entry& e : views_state().view) {
    if (e.job != job) continue;
    rptview_row row{};
    char key[121] = {};
    // The second entry of job 3 gets the report name padded to 36 characters and then "00030002".
    // The name leads so that definitions_erase_rows can find the row.
    std::snprintf(key, sizeof key, "%-36.36s%04d%04d", report, job, ++entry);
    report_store_put(row.view_key, key);
    // report_store_put takes a text, so the single character is given an ending null first.
    const char kind[2] = {e.kind, '\0'};
    report_store_put(row.kind, kind);
    report_store_put(row.application, e.application);
    report_store_put(row.program, e.program);
    report_store_put(row.form, e.form);
    report_store_put(row.subform, e.subform);
    report_store_put(row.field, e.field);
    const char type[2] = {e.type, '\0'};
    const char alignment[2] = {e.alignment, '\0'};
    report_store_put(row.type, type);
    report_store_put(row.alignment, alignment);
    row.event_type = e.event_type;
    report_store_put(row.reference, e.reference);
    if (const int st = dbi_write(table, &row, sizeof row, 0); st < 0) return st;
  }
  return 0;
}

}  // namespace

std::string report_section_key(const char* report, int section) {
  char key[121] = {};
  // The report name leads, so definitions_erase_rows can match a report's rows by their first 36
  // bytes. Section 12 ends in "00010012", and the precision marks cut longer names so that later
  // parts keep their columns.
  std::snprintf(key, sizeof key, "%-36.36s%-2.2s%-20.20s%-4.4s%04d", report, kViewApplication, kViewProgram, "0001",
                section);
  return key;
}

long GetQELVariableValue(const char* variable) {
  const auto& vars = views_state().variables;
  // Looks the name up without adding it, so reading an unknown variable leaves no entry behind.
  const auto found = vars.find(variable);
  return found == vars.end() ? 0 : found->second;
}

void UpdateQELVariableValue(const char* variable, long value, int op) {
  // An unknown variable starts at 0: adding 5 to it gives 5, subtracting 5 gives -5.
  long& held = views_state().variables[variable];
  if (op == kViewAdd) held += value;
  else if (op == kViewSub) held -= value;
  else held = value;
}

void addToQELEventTypeMap(const char* form, const char* subform, int kind) {
  // A second call for the same form and subform replaces the kind.
  views_state().event_types[{form, subform}] = kind;
}

int GetQELEventType(const char* form, const char* subform) {
  const auto& types = views_state().event_types;
  const auto found = types.find({form, subform});
  return found == types.end() ? -1 : found->second;
}

void addFieldToSubformMap(const char* report, const char* application, const char* program,
                          const subform_map_record& record, char* section, int* section_counter, int job, int) {
  views_run& run = views_state();
  // Only the last record is compared, so records of one form and subform must come one after
  // another; going back to an earlier pair opens a further section.
  if (run.map.empty() || record.form != run.map_form || record.subform != run.map_subform) {
    ++*section_counter;
    // The caller owns the buffer and the counter. While form and subform stay the same, the key is
    // read back from this buffer below, so the same buffer has to be passed again.
    std::snprintf(section, report_section_record_size, "%s", report_section_key(report, *section_counter).c_str());
    run.map_form = record.form;
    run.map_subform = record.subform;
  }
  // The values the statement prints are kept under the subform of its
  // event, row and group: the definition's subform is named so.
  char name[40];
  const int row = record.row > 0 ? record.row : 1;
  // Kind 4 in row 0 with group 2 gives "4_1_2", and without a group "4_1".
  if (record.group > 0) std::snprintf(name, sizeof name, "%d_%d_%d", record.kind, row, record.group);
  else std::snprintf(name, sizeof name, "%d_%d", record.kind, row);
  run.map.push_back({job, section, record, name});
  views_subform& sub = views_subform_of(views_form_of(application, program, record.form.c_str()), name);
  // Lets RemoveUnusedFields drop fields of this subform; subforms without the mark keep theirs.
  sub.from_map = true;
  // The type and alignment are defaults; a field already in the catalogue keeps its own.
  for (const std::string& name : views_record_fields(record)) views_add_field(sub, name, 'S', 'L');
}

std::string GetQELFieldXRef(const char* form, const char* subform, int source_line, int, int column) {
  const std::string line = std::to_string(source_line);
  for (const views_map_entry& m : views_state().map) {
    const subform_map_record& r = m.record;
    // Two different subforms are compared: the built name such as "4_1_2" with the argument, and
    // the record's own with the source line as text.
    if (r.form != form || m.subform != subform || r.subform != line || r.column != column) continue;
    const std::vector<std::string> names = views_record_fields(r);
    // The first matching record that gives a name wins; a match without names lets the search go
    // on.
    if (!names.empty()) return names.front();
  }
  return "";
}

void dbp_dbi_create(const char* application, const char* program, const char* form) {
  // Called for its side effect of entering the form in the catalogue; a form already there is left
  // as it is.
  views_form_of(application, program, form);
}

int getFormCount() {
  int count = 0;
  for (const views_form& f : views_state().forms) count += !f.redundant;
  return count;
}

std::string getFormName(int form) {
  int at = 0;
  for (const views_form& f : views_state().forms) {
    // Counts in step with getFormCount, so the numbers have no gaps: with three forms and the
    // second redundant, number 2 gives the third.
    if (!f.redundant && ++at == form) return f.full();
  }
  return "";
}

int getSubformCount(const char* full_form) {
  const views_form* form = views_find_form(full_form);
  return form ? static_cast<int>(form->subforms.size()) : 0;
}

std::string getSubformName(const char* full_form, int subform) {
  const views_form* form = views_find_form(full_form);
  if (!form || subform < 1 || subform > static_cast<int>(form->subforms.size())) return "";
  return form->subforms[static_cast<std::size_t>(subform - 1)].name;
}

int getFieldCount(const char* full_form, const char* subform) {
  const views_subform* s = views_find_subform(full_form, subform);
  return s ? static_cast<int>(s->fields.size()) : 0;
}

int getFieldIndex(const char* full_form, const char* subform, const char* field) {
  const views_subform* s = views_find_subform(full_form, subform);
  if (!s) return 0;
  for (std::size_t i = 0; i < s->fields.size(); ++i) {
    // The answer fits getFieldName and the other calls that take a field number; 0 is left to mean
    // not found.
    if (s->fields[i].name == field) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string getFieldName(const char* full_form, const char* subform, int field) {
  const views_field* f = views_field_at(full_form, subform, field);
  return f ? f->name : "";
}

char getFieldType(const char* full_form, const char* subform, int field) {
  const views_field* f = views_field_at(full_form, subform, field);
  // An unknown field answers with the default type of views_field, so the caller cannot tell it
  // from a real 'S'.
  return f ? f->type : 'S';
}

char getFieldAlignment(const char* full_form, const char* subform, int field) {
  const views_field* f = views_field_at(full_form, subform, field);
  return f ? f->alignment : 'L';
}

bool getFormParts(const char* full_form, const char*, std::string& application, std::string& program,
                  std::string& form) {
  const views_form* found = views_find_form(full_form);
  // The three output texts are left untouched when the form is unknown.
  if (!found) return false;
  application = found->application;
  program = found->program;
  form = found->form;
  return true;
}

std::string getShortFormName(const char* full_form) {
  const views_form* found = views_find_form(full_form);
  return found ? found->form : "";
}

int getDBPRecordSize(const char* full_form, const char* subform) {
  const auto& known = views_state().shapes;
  // A shape recorded by report_form_subform comes before the catalogue. Three fields give 3 * 128
  // = 384 bytes, and a form of text lines alone gives 0.
  if (const auto found = known.find({full_form, subform}); found != known.end())
    return found->second.first * report_store_value_size;
  const views_subform* s = views_find_subform(full_form, subform);
  return s ? static_cast<int>(s->fields.size()) * report_store_value_size : 0;
}

void RemoveRedundantForms(int spool_job) {
  // The flag is worked out afresh for each form and nothing is erased, so a form left out for one
  // spool can return for the next.
  for (views_form& f : views_state().forms)
    f.redundant = !report_store_has_values(f.application.c_str(), f.program.c_str(), f.form.c_str(), spool_job);
}

void markUsedField(const char* full_form, const char* subform, const char* field) {
  // An index above 0 means the field exists, which makes the pointer good to use; unknown names
  // are ignored.
  if (const int i = getFieldIndex(full_form, subform, field); i > 0) views_field_at(full_form, subform, i)->used = true;
}

void RemoveUnusedFields() {
  views_run& run = views_state();
  const rpt_spool_def* current = Getcurspoolptr();
  for (views_form& form : run.forms) {
    // Only the forms of the spool being closed have had their values read.
    if (!current || !report_store_has_values(form.application.c_str(), form.program.c_str(), form.form.c_str(),
                                             current->spool_job))
      continue;
    for (views_subform& s : form.subforms) {
      if (!s.from_map) continue;
      for (const views_field& f : s.fields) {
        // Noted before the erase below, since RemoveViewListUnusedFields needs the names after the
        // fields are gone.
        if (!f.used) run.removed.insert({form.full(), s.name, f.name});
      }
      // The fields behind a removed one move up, so field numbers fetched before this call no
      // longer hold.
      s.fields.erase(std::remove_if(s.fields.begin(), s.fields.end(), [](const views_field& f) { return !f.used; }),
                     s.fields.end());
    }
  }
}

void addFormPrintMap(const char* form, const char* subform, int print_number) {
  views_state().print_map.insert({form, subform, print_number});
}

bool isSubformInFormPrintMap(const char* form, const char* subform, int print_number, const char*) {
  return views_state().print_map.count({form, subform, print_number}) != 0;
}

int getPrintSubformCount(const char* short_form, int job) {
  int count = 0;
  for (const auto& [form, subform, number] : views_state().print_map) count += form == short_form && number == job;
  return count;
}

std::string getPrintSubformName(const char* short_form, int job, int index) {
  int at = 0;
  for (const auto& [form, subform, number] : views_state().print_map) {
    // The index follows the order of the set, which sorts subform names as text and not by time of
    // adding: "10_1" comes before "2_1".
    if (form == short_form && number == job && ++at == index) return subform;
  }
  return "";
}

bool TextOnlyForm(const char* full_form, const char* subform) {
  const auto& known = views_state().shapes;
  const auto found = known.find({full_form, subform});
  // A subform without a recorded shape is not taken as text only, and neither is one without
  // lines.
  return found != known.end() && found->second.first == 0 && found->second.second > 0;
}

void report_form_subform(const char* full_form, const char* subform, int fields, int lines) {
  views_state().shapes[{full_form, subform}] = {fields, lines};
}

// Empties the list for every job, not just the current one.
void InitialiseViewList() { views_state().view.clear(); }

std::string GetTableReference(const char* module, const char* application, const char* form, const char* subform) {
  return std::string(module) + "_" + application + "_" + form + "_" + subform;
}

void AddRPTViewTable(const std::string& reference, const char* module, const char* application, const char* form,
                     const char* subform, int job) {
  // The subform enters the catalogue even when the view list already holds the table.
  views_subform_of(views_form_of(module, application, form), subform);
  for (const views_entry& e : views_state().view) {
    // The job is not compared, so a table listed for one job is not listed again for another while
    // that entry stands.
    if (e.kind == 'T' && views_same_place(e, module, application, form, subform)) return;
  }
  views_entry e;
  e.kind = 'T';
  // The arguments move over by one: module is kept as the application and application as the
  // program, matching the call of views_form_of above.
  e.application = module;
  e.program = application;
  e.form = form;
  e.subform = subform;
  e.reference = reference;
  e.job = job;
  views_state().view.push_back(std::move(e));
}

void addFieldToViewList(const char* full_form, const char* subform, const char* field, char type, char alignment,
                        int job) {
  views_form* form = views_find_form(full_form);
  // The form has to be in the catalogue already; a field of an unknown form is dropped without a
  // sign.
  if (!form) return;
  // Goes into the catalogue as well as the list, so that the get functions find the field too.
  views_add_field(views_subform_of(*form, subform), field, type, alignment);
  doAddFieldToViewList(form->application.c_str(), form->program.c_str(), form->form.c_str(), subform, field, type,
                       alignment, job);
}

void doAddFieldToViewList(const char* application, const char* program, const char* form, const char* subform,
                          const char* field, char type, char alignment, int job) {
  for (const views_entry& e : views_state().view) {
    // As with tables, the job plays no part here, and the first entry's type and alignment stay.
    if (e.kind == 'F' && e.field == field && views_same_place(e, application, program, form, subform)) return;
  }
  views_entry e;
  e.kind = 'F';
  e.application = application;
  e.program = program;
  e.form = form;
  e.subform = subform;
  e.field = field;
  e.type = type;
  e.alignment = alignment;
  e.job = job;
  views_state().view.push_back(std::move(e));
}

void SetSectionType(const char*, const char*, const char*, const char*, int event_type, char* record) {
  // One character holds the type, so a number outside 0 to 9 becomes a blank, which
  // InitialiseSectionInfo reads back as -1.
  record[report_section_type_at] = event_type >= 0 && event_type <= 9 ? static_cast<char>('0' + event_type) : ' ';
}

void InitialiseSectionInfo(const char*, const char* record, char* section, int job) {
  views_entry e;
  e.kind = 'S';
  // The parts are read with a length limit, as a part that fills its place need not end in a null.
  e.reference.assign(record, strnlen(record, report_section_form_at));
  e.form.assign(record + report_section_form_at, strnlen(record + report_section_form_at, 20));
  e.subform.assign(record + report_section_subform_at, strnlen(record + report_section_subform_at, 20));
  const char type = record[report_section_type_at];
  e.event_type = type >= '0' && type <= '9' ? type - '0' : -1;
  e.job = job;
  // Copies the record at its full size, so both buffers must have report_section_record_size
  // bytes.
  std::memcpy(section, record, report_section_record_size);
  views_state().view.push_back(std::move(e));
}

void setSubformViewTempMarker(const char* short_form, const char* subform) {
  for (views_entry& e : views_state().view) {
    // Marks entries of any kind and job with that form and subform, as neither is compared.
    if (e.form == short_form && e.subform == subform) e.marker = true;
  }
}

void removeFormsFromReportViewList() {
  const rpt_spool_def* current = Getcurspoolptr();
  const int job = current ? current->job : -1;
  auto& view = views_state().view;
  view.erase(std::remove_if(view.begin(), view.end(),
                            [job](const views_entry& e) { return e.job == job && !e.marker; }),
             view.end());
}

void RemoveViewListUnusedFields() {
  views_run& run = views_state();
  run.view.erase(std::remove_if(run.view.begin(), run.view.end(),
                                [&run](const views_entry& e) {
                                  // Built in the same way as views_form::full, so that it matches
                                  // the names RemoveUnusedFields noted.
                                  const std::string full = e.application + "_" + e.program + "_" + e.form;
                                  return e.kind == 'F' && run.removed.count({full, e.subform, e.field}) != 0;
                                }),
                 run.view.end());
}

int report_views_write(int map_table, int view_table, const char* report, int job) {
  // Stops at the first failure and leaves rows already written to the caller, which aborts the
  // transaction.
  if (const int st = views_write_map(map_table, job); st < 0) return st;
  return views_write_view(view_table, report, job);
}

void report_views_written(int job) {
  views_run& run = views_state();
  // Only the view entries of the job go; the map, the shapes and the noted removals stay until
  // report_views_reset.
  run.view.erase(std::remove_if(run.view.begin(), run.view.end(), [job](const views_entry& e) { return e.job == job; }),
                 run.view.end());
  // Brings back the forms that RemoveRedundantForms left out, ready for the next spool.
  for (views_form& f : run.forms) f.redundant = false;
}

void report_views_reset() { views_state() = views_run{}; }

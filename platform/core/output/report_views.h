// The forms and view lists of report definitions printed to the database.
// While a report is set up, the analysis of its events gives the subform
// map: which fields each `print` statement places on which subform of the
// report's print form, at which row and column. While it prints, the forms
// its events use join the definition, and the values it prints are kept
// per form, subform and print number. When a spool closes, the view list
// names the sections, tables and fields the generated definition shows;
// fields that never received a value are left out. The stored rows are in
// docs/printing.md, "Printing to the database".
#pragma once

#include <string>
#include <vector>

// One field name of a subform map record: the record it was selected from
// (`name') and the field (`text').
struct subform_map_field {
  std::string name;
  std::string text;
  int paste[2] = {0, 0};
  int paste_state = 0;  // how many paste operands were given
};

// What the analysis of one `print' statement found.
struct subform_map_record {
  std::string form;
  std::string subform;  // the event's subform, else the statement's source line
  std::string field;    // the field-name text when the chain is empty
  int row = 0, column = 0;
  int paste[2] = {0, 0};
  std::string format;
  int kind = 0;          // the event's
  int row_state = 0;     // how many of row and column were given (0, 1, 2)
  int column_state = 0;
  int depth = 0;
  int column_advance = 0;
  int field_list = 0;    // 0 no field list, 1 open, 2 ended by a space step
  int spaces = 0;
  int running_row = 0;
  std::vector<subform_map_field> fields;
  int group = 0;
};

// The 202-byte section record the view list is built from.
constexpr int report_section_record_size = 202;
constexpr int report_section_form_at = 67;
constexpr int report_section_subform_at = 88;
constexpr int report_section_type_at = 109;

// The section key "%-36.36s%-2.2s%-20.20s%-4.4s%04d" of the report, "rw",
// "report_writer", "0001" and the section number.
std::string report_section_key(const char* report, int section);

// Variables the event statements count rows with: the constant a variable
// was set to, moved by the constants added or taken (operator 0 sets,
// O_ADD adds, O_SUB takes away); 0 for one never set.
long GetQELVariableValue(const char* variable);
void UpdateQELVariableValue(const char* variable, long value, int op);

// The event kind of a form's subform named by an event.
void addToQELEventTypeMap(const char* form, const char* subform, int kind);
int GetQELEventType(const char* form, const char* subform);

// Takes the record into the subform map of the job: a record on another
// form or subform than the one before starts a section (the counter goes
// up and the section buffer gets its key). Its fields join the report's
// print form.
void addFieldToSubformMap(const char* report, const char* application, const char* program,
                          const subform_map_record& record, char* section, int* section_counter, int job, int);
// The field the subform map names for a value printed without one, by the
// value's form and subform, the statement's source line and the value's
// column (0 for none); "" for none.
std::string GetQELFieldXRef(const char* form, const char* subform, int source_line, int row, int column);

// The forms of the definition: made by dbp_dbi_create, or joined by the
// subform map and by the view tables of the forms the events use.
void dbp_dbi_create(const char* application, const char* program, const char* form);
int getFormCount();
std::string getFormName(int form);  // "application_program_form", from 1
int getSubformCount(const char* full_form);
std::string getSubformName(const char* full_form, int subform);
int getFieldCount(const char* full_form, const char* subform);
int getFieldIndex(const char* full_form, const char* subform, const char* field);  // from 1; 0 none
std::string getFieldName(const char* full_form, const char* subform, int field);
char getFieldType(const char* full_form, const char* subform, int field);
char getFieldAlignment(const char* full_form, const char* subform, int field);
// The application, program and form of a full form name; false for none.
bool getFormParts(const char* full_form, const char* subform, std::string& application, std::string& program,
                  std::string& form);
std::string getShortFormName(const char* full_form);
// The bytes a row of the subform's fields takes (0 for a subform without),
// as the form read says, else as the definition's fields do.
int getDBPRecordSize(const char* full_form, const char* subform);
// Leaves out, until the spool's definition is written, the forms that have
// no value under the spool job.
void RemoveRedundantForms(int spool_job);
// Marks a field that received a value; RemoveUnusedFields drops the
// fields of the subform map never marked.
void markUsedField(const char* full_form, const char* subform, const char* field);
void RemoveUnusedFields();

// The subforms printed under a print number (the job of the output).
void addFormPrintMap(const char* form, const char* subform, int print_number);
bool isSubformInFormPrintMap(const char* form, const char* subform, int print_number, const char* full_form);
int getPrintSubformCount(const char* short_form, int job);
std::string getPrintSubformName(const char* short_form, int job, int index);  // from 1

// A subform whose print-form block holds text and no fields.
bool TextOnlyForm(const char* full_form, const char* subform);
// Tells the store the shape of a form's subform as its form is read: its
// fields and lines of text.
void report_form_subform(const char* full_form, const char* subform, int fields, int lines);

// The view list, by job: the view tables of the forms the events use, and
// the sections and fields of the spool being closed.
void InitialiseViewList();
std::string GetTableReference(const char* module, const char* application, const char* form, const char* subform);
void AddRPTViewTable(const std::string& reference, const char* module, const char* application, const char* form,
                     const char* subform, int job);
void addFieldToViewList(const char* full_form, const char* subform, const char* field, char type, char alignment,
                        int job);
void doAddFieldToViewList(const char* application, const char* program, const char* form, const char* subform,
                          const char* field, char type, char alignment, int job);
void SetSectionType(const char* application, const char* program, const char* form, const char* subform,
                    int event_type, char* record);
void InitialiseSectionInfo(const char* report, const char* record, char* section, int job);
void setSubformViewTempMarker(const char* short_form, const char* subform);
// Drops from the view list the subforms no temporary marker was set on.
void removeFormsFromReportViewList();
// Drops from the view list the fields never marked used.
void RemoveViewListUnusedFields();

// Writes the job's subform map and the view list into the open tables
// "rptsfmap" and "rptview" (inside the caller's transaction). 0, or a
// negative status.
int report_views_write(int map_table, int view_table, const char* report, int job);

// After the job's definition was written: its view list is done with, and
// every form counts again for the next spool.
void report_views_written(int job);

// Forgets everything of the run.
void report_views_reset();

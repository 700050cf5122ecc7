// Report definitions: a report printed to the database (DB_PRINTING) keeps
// every value that reaches a paper type, and when its spool is closed the
// values become the report's definition in the company's tables: its
// sections (one per form, subform and row written), each with its values.
// The tables and rows are in docs/printing.md, "Printing to the database".
#pragma once

#include <string>

// Nonzero when reports print to the database: $CYCLOR_DB_PRINTING is "1".
int DB_PRINTING();

// The job numbers of a report's print outputs, by output name (-1 none).
void setQELReportJobno(const char* output, int job);
int getQELReportJobno(const char* output);

// Group numbers of before-group (kind 2) and after-group (kind 4) events,
// by the source line and column of their key; getQELGroup answers by event
// number and key place, 0 when none was set.
void setQELGroup(int kind, int key_line, int key_column, int group);
int getQELGroup(int event, int key_line, int key_column);

// The report's row of the report control table, made when missing and
// given the title; its control character (" " for a new row; "L" leaves
// the report's paper outputs out of the database), or '\0' when the table
// cannot be read or written.
char UpdateReportControlFile(const char* report, const char* title, const char* unused);

// The spool definitions of the run: one for each paper output's job, given
// the spool job id once its spool is open. findRPTSpoolDef makes the entry
// of the job (or, with job -1, of the spool job id) current and answers it,
// null when there is none; Getcurspoolptr answers the current one.
struct rpt_spool_def {
  int job = 0;
  std::string report;
  std::string title;
  int spool_job = 0;
  char control = ' ';
};
void InitialiseRPTSpoolDef();
void addRPTSpoolDef(int job, const char* report, const char* title, int spool_job, char control, int);
const rpt_spool_def* findRPTSpoolDef(int job, int, int spool_job);
const rpt_spool_def* Getcurspoolptr();

// Keeps one value printed for the spool job (texts cut to their columns).
void StoreQELValue(const char* application, const char* program, const char* form, const char* subform,
                   const char* field, int row, int column, long record, const char* text, int source_line,
                   int spool_job, int group);

// A kept value, as GetNextQELValue hands them out.
struct report_value {
  std::string application, program, form, subform, field, text;
  int row = 0, column = 0, source_line = 0, group = 0;
  long record = 0;
};
// The next value kept for the spool job, from the first when `first';
// false when there are no more.
bool GetNextQELValue(report_value& value, bool first, int spool_job);

// The definition being generated for a spool: its title section, then its
// sections, each started by DoInitDBPrintBuffer, filled by
// addToDBPrintBuffer and written by DoWriteDBLevelInfo (the section) and
// DoWriteDBPrintBufferToDB (its values); UpdateSubFormNoOfFields gives the
// section its count of fields.
void addQELReportTitle(const char* report, const char* application, const char* program, const char* form,
                       const char* field, const char* title);
void DoInitDBPrintBuffer(const report_value& first);
void addToDBPrintBuffer(const char* field, const report_value& value);
void UpdateSubFormNoOfFields(int fields);
void DoWriteDBLevelInfo(const char* report);
void DoWriteDBPrintBufferToDB();
// With 1, the definition written next replaces the report's earlier one
// when it is the run's first.
void InitialiseReport(int replace);

// Writes the generated definition, the job's subform map and the view list
// (report_views.h) in one transaction. The title is the first section's.
// 0, or a negative status (nothing written).
int GenerateRequiredReportDefinition(const char* report, const char* title, int spool_job, int job);

// Forgets the run's job numbers, groups, spool definitions and values.
void DBPrintCleanUp();

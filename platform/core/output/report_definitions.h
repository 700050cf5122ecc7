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

// Keeps one value printed for the spool job (texts cut to their columns).
void StoreQELValue(const char* application, const char* program, const char* form, const char* subform,
                   const char* field, int row, int column, long record, const char* text, int source_line,
                   int spool_job, int group);

// Writes the definition of the spool job from its values, in one
// transaction: a first definition of the run replaces the report's earlier
// one. The title is the first section's. 0, or a negative status (nothing
// written).
int GenerateRequiredReportDefinition(const char* report, const char* title, int spool_job);

// Forgets the run's job numbers, groups and values.
void DBPrintCleanUp();

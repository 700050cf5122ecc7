// The run's list of travelling tables and their transaction types, taken
// from the column-mapping table (iecmtab.m).
#pragma once

struct LinkedList;

// Creates the list with "ie_glj_header" and, in the enhanced form,
// "ie_glp_header".
void ie_column_map_load();
// Adds the table name with its transaction type; a name iecmtab.m does not
// hold frees the list and ends the run ("ie_col_map_err").
void ie_column_map_add(const char* name);
// -1 and the type of the name (4 bytes), or 0 and blank.
int ie_column_map_type_of(const char* name, char* out);
// -1 and the name of the type (21 bytes), or 0 and blank.
int ie_column_map_name_of(const char* type, char* out);
// Frees the column-mapping list; ie_list_free any other list of the
// transfer services (a company list, a file list).
void ie_column_map_free();
void ie_list_free(LinkedList* list);

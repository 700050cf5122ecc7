// The payroll change log (pylog.m of the payroll directory): entries of a
// header (two short codes, a name, the date key and the day's sequence
// number) and lines of message texts, written by the payroll programs for
// what they changed and the selections they ran with.
#pragma once

// Opens the log for update, waiting while the table is held
// ("log_locked"), and fixes the date-key form from its first row. -1 open,
// 0 when it cannot be opened.
int py_log_open();
// Starts an entry and writes its first line. -1 written, 0 not.
int py_log_new_entry(const char* code1, const char* code2, const char* name, const char* text);
// One more line of the current entry (106 characters at most). -1 or 0.
int py_log_line(const char* text);
void py_log_close();

// The line writers: message texts of the running program filled and
// written with py_log_line. Labels are texts, except in py_log_range and
// py_log_group, where they are message keys.
void py_log_new_text_array(const char* label, const char* array, int count, int width);
void py_log_new_number(const char* label, double value, int decimals);
void py_log_new_number_array(const char* label, const double* values, int decimals, int count);
void py_log_change_text_array(const char* label, const char* old_array, const char* new_array, int count,
                              int width);
void py_log_change_number(const char* label, double old_value, double new_value, int decimals);
void py_log_change_number_array(const char* label, const double* old_values, const double* new_values,
                                int decimals, int count);
void py_log_range(const char* label_key, const char* from, const char* to);
void py_log_group(const char* label_key, const char* group);

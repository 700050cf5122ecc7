// The record of the transport-planning export file: 51 comma-separated
// column values of at most 40 characters, no quoting; commas, carriage
// returns and line feeds inside a value become the "OPTPLCOMMA" character.
#pragma once

#include <cstdio>

inline constexpr int csv_columns = 51;
inline constexpr int csv_value_width = 40;

// Empties every value and its set mark.
void csv_clear();
// Stores the text (cut to 40 characters, separators replaced) in the column:
// 1 when the column is 0 to 50, else 0.
int csv_set(int column, const char* text);
// Writes the record as one line when all 51 columns are set and clears it:
// 1; otherwise 0 and nothing is written. 0 also when the write fails.
int csv_write_record(FILE* stream);
// Reads "OPTPLCOMMA" for the file and writes the line of the 51 column names.
void csv_write_heading(FILE* stream);
// The withdrawal record of the reference: "T", "D", the reference, the other
// values empty.
void csv_write_deletion(FILE* stream, const char* reference);

// Column values of packed rows by dictionary type code: display texts, the
// operator's (external) form of a value, comparing and checking values, and
// whether two rows differ in a column. Values are read at their column's
// place; the routines work from the type code, not from the table.
#pragma once

#include <string>

#include "platform/core/dictionary/dictionary.h"

// Type codes of the dictionary that these routines treat.
namespace dbtype {
constexpr int text = 1, yes_no = 2, int32 = 3, number_text = 4, real = 5, money = 6;
constexpr int day = 7, day_text = 8, time = 9, time_text = 10, seconds = 11, unit_quantity = 12;
constexpr int yes_no_item = 50, int16 = 51, int32_item = 52, date_text = 53;
constexpr int minutes = 58, time_minutes = 59, number = 60;
}  // namespace dbtype

// The three parts of a column's field format (S20, N15 with decimals, D8):
// the letter, the decimals ("0", the column's decimals, or a blank) and the
// width (the length capped at 78 where the type leaves it to the length).
char DbTypeFormatLetter(int type);
std::string DbTypeFormatDecimals(int type, int decimals);
int DbTypeDisplayWidth(int type, int length);

// dd/mm/yy of a day number into output (9 bytes); an empty text for 0 or
// below. Returns the output.
char* DayToText(char* output, long day);

// The display text of a value (see docs/column-values.md), cut to
// output_length characters (output holds output_length + 1 bytes); -1, or 0
// with the output untouched for a type with no display text. An empty or
// null decimals text shows a double in the library's number form.
int DbValToString(char* output, const void* value, int type, int length, const char* decimals,
                  int output_length);

// The display text of a column's value for codes 1 (up to 200 characters),
// 3, 5, 7, 8, 9, 52 and 53 into output (201 bytes); -1, else 0.
int ColumnToText(const DbColumn* column, char* output, const void* value, int decimals);

// Converts a value text between the internal form and the operator's:
// direction "I" external to internal, anything else internal to external.
// The output holds the input's length + 1 and at least 41 bytes. -1, or 0
// after a message.
int ValueToExternal(char* output, const char* input, int type, const char* direction);

// The operator's text of a value (kind 1: a contract period unit code) cut
// to output_length characters; -1 when made, else 0 and, with the unknown
// flag 1, the text of "unknown_value" (otherwise an empty text).
int DbValToExternal(char* output, const void* value, int type, int kind, int length,
                    const char* decimals, int output_length, int unknown_flag);

// True when the column of the table holds a contract period unit code.
int RBUnitColumn(const char* table, const char* column);

// Order of two values of a column: negative, 0 or positive. Decimals -1
// compares doubles exactly; case flag 0 compares texts in upper case.
int ColumnCompare(const DbColumn* column, const void* a, const void* b, int decimals, int case_flag);

// -1 when the text is a valid value of the column's type; 0 otherwise, with
// a message when the flag is set.
int CheckColumnValue(const DbColumn* column, const char* text, int flag);

// Nonzero when the column's values in the two rows differ; for text types
// the bytes after the text's end do not count.
int ColumnDiffers(const DbColumn* column, const void* row_a, const void* row_b);
// ColumnDiffers of the column of that index, or for -1 of any column.
int RowColumnsDiffer(const DbTable* table, int index, const void* row_a, const void* row_b);

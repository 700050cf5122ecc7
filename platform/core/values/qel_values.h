// Values of the report language as the core library converts them from
// texts: a number (integers, amounts, day numbers) or a text, chosen by the
// dictionary type code of the column the value is meant for.
#pragma once

#include <string>

struct qelval {
  int type = 0;          // the dictionary type code it was converted for
  bool is_text = false;  // a text value (text columns) or a number
  double number = 0;
  std::string text;
};

// Converts a text into the value for a column of the type code: text types
// (1, 2, 4, 10) keep the text; dates (7, 8, 53-57) take the day number of a
// date text ("dd/mm/yy" or "dd/mm/yyyy"); the other types the number (a blank
// text is 0). 0 when converted; -1 for a date or number that is none (the
// value is then 0 or the text as given).
int strtoqelval(const char* text, int type, qelval* value);

struct DbColumn;
// Writes a text as the stored value of the column into the row at the
// column's place (texts cut to the column, numbers and day numbers in their
// binary or text forms by type). The text never becomes part of a
// statement. 0 when converted, -1 when the text is no value of the type (the
// place then holds the type's zero).
int qelstrtodbval(const char* text, const DbColumn* column, void* row);

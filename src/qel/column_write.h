// Report-language values written into the columns of a row, and date texts
// put into the report language's date form.
#pragma once

struct DbColumn;
struct qelval;

// Writes the value into the column of the row by the column's type code:
// texts cut to the column, one character, 16- and 32-bit integers (day
// numbers among them), date texts (dd/mm/yy) and doubles. 1 when written, 0 for a type that takes
// no value here.
int col_write(const DbColumn* column, void* row, const qelval* value);

// Rewrites a date text in place as dd/mm/yyyy, empty when it is no date; the
// text holds at least 11 bytes.
char* date_to_report_form(char* date_text);

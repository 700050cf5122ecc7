// The display of one row of a table by its columns, page by page.
#pragma once

struct DbTable;

// Shows the row's columns (name and value) under application "au", program
// "tables", headed by the table's name and the row's primary key when
// head_flag is set; Enter shows the next page, F1 leaves. The application is
// put back afterwards.
void ShowTableRow(const DbTable* table, const void* row, int head_flag, const char* show_all,
                  const char* text, int flag, const char* more_text);

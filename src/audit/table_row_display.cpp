// Showing a row of a table by its columns.
#include "src/audit/table_row_display.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/appstate.h"
#include "platform/core/dictionary.h"
#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/column_values.h"
#include "src/datafile/primary_key.h"

namespace {

// Shows a row as plain pop-up pages, without forms or a browse. ShowTableRow turns every column
// into one text line up front, then pages through them with an optional head and a key line on
// each page. Application state and error code are saved first and put back at the end, so the
// caller finds both unchanged.
constexpr std::size_t kPageLines = 15;
constexpr int kValueChars = 50;

std::string column_line(const DbColumn& column, const void* row) {
  char value[201] = "";
  ColumnToText(&column, value, static_cast<const char*>(row) + column.offset, column.decimals);
  char text[90];
  // Name, blank and value take at most 20 + 1 + 50 = 71 characters, well within the 90.
  std::snprintf(text, sizeof text, "%-20.20s %-.*s", column.name.c_str(), kValueChars, value);
  return text;
}

std::string head_line(const DbTable* table, const void* row) {
  int offset = 0, length = 0;
  PrimaryKeyProperties(table, &offset, &length, nullptr);
  const char* key = static_cast<const char*>(row) + offset;
  std::string key_text(key, strnlen(key, static_cast<std::size_t>(length)));
  return fmsg("row_head", table->name.c_str(), key_text.c_str(), 0);
}

}  // namespace

void ShowTableRow(const DbTable* table, const void* row, int head_flag, const char*, const char*,
                  int, const char*) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("au", "tables", 0);
  const int status = *Geterrcode();
  std::vector<std::string> lines;
  for (const DbColumn& column : table->columns) lines.push_back(column_line(column, row));
  const std::string head = head_flag ? head_line(table, row) : std::string();
  const std::string keys = fmsg("row_keys", 0);
  // With 32 columns the pages start at 0, 15 and 30; with exactly 15 there is one page. The second
  // condition gives a table without columns a single page too.
  for (std::size_t first = 0; first < lines.size() || first == 0; first += kPageLines) {
    // Holds pointers into head, lines and keys, none of which may change while the page is shown.
    std::vector<const char*> page;
    if (head_flag) page.push_back(head.c_str());
    for (std::size_t i = first; i < lines.size() && i < first + kPageLines; ++i)
      page.push_back(lines[i].c_str());
    page.push_back(keys.c_str());
    allowkey(fkey::confirm, fkey::abandon, 0);
    if (poplist_list(page) == fkey::abandon) break;
  }
  *Geterrcode() = status;
  restapp(saved);
}

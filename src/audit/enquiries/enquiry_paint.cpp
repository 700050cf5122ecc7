// Painting enquiry windows on their forms.
#include "src/audit/enquiries/enquiry_paint.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/forms.h"
#include "src/datafile/dictionary/column_values.h"

namespace {

// Writes the rows, titles, status and markers of an enquiry window into the fields of its forms.
// ShowPage paints a whole page and chooses between PaintEmpty and PaintRows by last_line; both go
// through PaintLine, which hands each column to PaintCell when there is a row. MarkWindow and
// HighlightCurrent repaint just the parts that change when a window or line becomes active.
// Nothing here reads the table: rows come from page_rows, which the reading code has to fill
// first, along with last_line and current_line.
constexpr int kLongestPainted = 200;
constexpr int kCellDecimals = 25;
constexpr const char* kAuditTable = "sop_audit";

// Index into the attribute pairs: 1 for active, and 0 for any other mark.
int mark_index(char mark) { return mark == 'A' ? 1 : 0; }

// Line n of the page is element n + 1 of an array field.
int element(int line) { return line + 1; }

std::string field_of(const EnquiryWindow& window, const DbColumn& column) {
  return window.display_stem + column.name;
}

}  // namespace

bool CellShown(const DbTable* table, const DbColumn& column, const char* row) {
  // Other tables show all their columns. In an audit row one value column counts, the one whose
  // column type equals the number in data_type, and the rest are held back. Without a data_type
  // column no value column is shown.
  if (table->name != kAuditTable) return true;
  static const char* const kValueColumns[] = {"character_value", "integer_value", "double_value", "date_value",
                                              "ddmmyy_value"};
  bool value_column = false;
  for (const char* name : kValueColumns) value_column = value_column || column.name == name;
  if (!value_column) return true;
  const DbColumn* data_type = db_findcol(table, "data_type");
  if (!data_type) return false;
  std::int32_t type = 0;
  // Copied byte by byte because the value may lie unaligned in the row.
  std::memcpy(&type, row + data_type->offset, sizeof type);
  return type == column.type;
}

void PaintCell(EnquiryWindow& window, const char* row, int column_index, int line, char mark) {
  const DbTable* table = window.table->table;
  const DbColumn& column = table->columns[static_cast<std::size_t>(column_index)];
  // The length limit matches the text buffer below. A cell that is skipped here isn't cleared, so
  // the field keeps what it showed before.
  if (column.length > kLongestPainted || !CellShown(table, column, row)) return;
  char text[kLongestPainted + 1] = {};
  if (!ColumnToText(&column, text, row + column.offset, kCellDecimals)) text[0] = '\0';
  const std::string form = window.current_display_form;
  const std::string field = field_of(window, column);
  int previous = 0;
  const bool marked = mark != ' ' && mark != '\0';
  // The row attribute is set just while the text is written, and the previous one is put back
  // afterwards. Marks ' ' and 0 leave the attribute alone.
  if (marked) previous = chattr(form.c_str(), field.c_str(), element(line), window.row_attributes[mark_index(mark)]);
  // An empty value is written in two steps, "." and then the empty text, so that even an element
  // that was already empty goes through a change.
  if (text[0] == '\0') putarray(form.c_str(), field.c_str(), element(line), ".", 0);
  putarray(form.c_str(), field.c_str(), element(line), text, 0);
  if (marked) chattr(form.c_str(), field.c_str(), element(line), previous);
}

void PaintLine(EnquiryWindow& window, const char* row, int line) {
  const DbTable* table = window.table->table;
  for (std::size_t i = 0; i < table->columns.size(); ++i) {
    if (row)
      PaintCell(window, row, static_cast<int>(i), line, ' ');
    else
      putarray(window.current_display_form.c_str(), field_of(window, table->columns[i]).c_str(), element(line), "",
               0);
  }
}

void HighlightCurrent(EnquiryWindow& window, char mark) {
  // Does nothing for an empty page or a window without an array column. Otherwise it paints again
  // the one array column cell of the current line, so calling it with the other mark switches the
  // highlight.
  if (window.current_line < 0 || window.array_column_index < 0) return;
  PaintCell(window, window.page_rows[static_cast<std::size_t>(window.current_line)].data(),
            window.array_column_index, window.current_line, mark);
}

void MarkWindow(EnquiryWindow& window, char form, char mark) {
  const int which = mark_index(mark);
  const char* active = mark == 'A' ? "*" : "";
  if (form == 'S') {
    const std::string name = field_text(window.definition.selection_form, sizeof window.definition.selection_form);
    const char* field = window.names.sel_title_field.c_str();
    chattr(name.c_str(), field, 1, window.title_attributes[which]);
    putfield(name.c_str(), field, fmsg(window.names.sel_title_key.c_str(), 0), 0);
    putfield(name.c_str(), window.names.sel_active_field.c_str(), active, 0);
    return;
  }
  const char* name = window.current_display_form.c_str();
  chattr(name, window.names.title_field.c_str(), 1, window.title_attributes[which]);
  putfield(name, window.names.title_field.c_str(), fmsg(window.names.title_key.c_str(), 0), 0);
  putfield(name, window.names.display_active_field.c_str(), active, 0);
  // A page without rows has no current line to highlight, so the status field carries the active
  // or inactive attribute together with the no-rows message.
  if (window.current_line < 0) {
    chattr(name, window.names.status_field.c_str(), 1, window.row_attributes[which]);
    putfield(name, window.names.status_field.c_str(), fmsg(window.names.no_rows_key.c_str(), 0), 0);
  } else {
    HighlightCurrent(window, mark);
  }
}

void PaintEmpty(EnquiryWindow& window, char mark, bool flag) {
  const char* name = window.current_display_form.c_str();
  putfield(name, window.names.display_key_number_field.c_str(), "", 0);
  for (int line = 0; line < window.page_size; ++line) PaintLine(window, nullptr, line);
  if (flag) {
    putarray(name, window.names.end_of_file_field.c_str(), 1, fmsg(window.names.end_of_file_key.c_str(), 0), 0);
    // The no-rows status takes the row attribute for the mark, as in MarkWindow, while the closed
    // status below takes the attribute the field had on the form.
    chattr(name, window.names.status_field.c_str(), 1, window.row_attributes[mark_index(mark)]);
    putfield(name, window.names.status_field.c_str(), fmsg(window.names.no_rows_key.c_str(), 0), 0);
  } else {
    chattr(name, window.names.status_field.c_str(), 1, window.status_attribute);
    putfield(name, window.names.status_field.c_str(), fmsg(window.names.closed_key.c_str(), 0), 0);
  }
}

void PaintRows(EnquiryWindow& window, char mark) {
  const char* name = window.current_display_form.c_str();
  chattr(name, window.names.status_field.c_str(), 1, window.status_attribute);
  putfield(name, window.names.status_field.c_str(), "", 0);
  // PaintCell leaves the unused value columns of an audit row untouched. Without this clearing, a
  // line would still show the value of the row that stood there before.
  if (window.table->table_name == kAuditTable)
    for (int line = 0; line < window.page_size; ++line) PaintLine(window, nullptr, line);
  char key_number[12];
  std::snprintf(key_number, sizeof key_number, "%*d", 1, window.key_number);
  putfield(name, window.names.display_key_number_field.c_str(), key_number, 0);
  for (int line = 0; line <= window.last_line; ++line)
    PaintLine(window, window.page_rows[static_cast<std::size_t>(line)].data(), line);
  // Has to follow the rows, since PaintLine writes them without a mark and would paint over the
  // highlight.
  HighlightCurrent(window, mark);
  for (int line = window.last_line + 1; line < window.page_size; ++line) {
    PaintLine(window, nullptr, line);
    if (line == window.last_line + 1)
      putarray(name, window.names.end_of_file_field.c_str(), element(line),
               fmsg(window.names.end_of_file_key.c_str(), 0), 0);
  }
}

void ShowPage(EnquiryWindow& window, int active) {
  const char mark = active == -1 || active == window.sequence ? 'A' : 'I';
  // The end-of-file text moves with the number of rows, so the old one is cleared before the page
  // is painted.
  clearsub(window.current_display_form.c_str(), window.names.end_of_file_field.c_str());
  if (window.last_line < 0)
    PaintEmpty(window, mark, true);
  else
    PaintRows(window, mark);
}

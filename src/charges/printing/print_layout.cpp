// The print layout of a charge class: the table cgpfldx.m, which maps the
// print names of charge fields to columns of the charge repository, and the
// class's layout read from it.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/printing/charge_print.h"
#include "src/charges/printing/print_parts.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr int layout_instance = 3;
constexpr int class_width = 4;

const dictionary::Registration cgpfldx_definition({
    cgpfldx_file, "cg_print_layout", "cgpfldx.m", "CEFILESDD", "Charge print layout", 'S', sizeof(cgpfldx_rec),
    {DICTIONARY_FIELD("charge_class", 1, cgpfldx_rec, charge_class),
     DICTIONARY_FIELD_CHARS("print_name", 1, cgpfldx_rec, print_name),
     DICTIONARY_FIELD("column_name", 1, cgpfldx_rec, column),
     DICTIONARY_FIELD("level", 3, cgpfldx_rec, level)},
    {{"cgpfldx_key", {"charge_class", "print_name"}, true}},
    {}});

}  // namespace

bool cg_same_text(const std::string& a, const std::string& b) { return _scomp(a.c_str(), b.c_str()) == 0; }

bool cg_load_class_layout(const std::string& charge_class, cg_class_layout* layout) {
  layout->clear();
  char key[121] = {};
  // Pads or cuts the class to four characters, the width compared with each row below.
  std::snprintf(key, sizeof key, "%-4.4s", charge_class.c_str());
  cgpfldx_rec row{};
  bool sound = true;
  // "D" reads at the key and "N" reads onward. If "D" finds no row, or one of another class, a
  // single "N" is still tried; once in "N", the first miss or foreign class ends the walk.
  for (const char* mode = "D";; mode = "N") {
    if (!FileRead(cgpfldx_file, layout_instance, mode, 1, key, 0, &row, 0)) {
      // FileRead returns false both at the end of the rows and on a failure, so the two are told
      // apart here.
      if (cg_read_failed()) {
        cg_report_failed_read(cgpfldx_file);
        sound = false;
        break;
      }
      if (*mode == 'D') continue;
      break;
    }
    if (std::strncmp(row.charge_class, key, class_width) != 0) {
      if (*mode == 'D') continue;
      break;
    }
    cg_layout_entry entry;
    entry.print_name = field_text(row.print_name, sizeof row.print_name);
    entry.column = field_text(row.column, sizeof row.column);
    entry.level = row.level;
    // A positive level with a column is an ordinary print name; only an empty column makes it a
    // level entry.
    entry.level_entry = row.level > 0 && entry.column.empty();
    layout->push_back(entry);
  }
  FileClose(cgpfldx_file, layout_instance);
  // Rows read before a failure are dropped, so that a partial layout is never taken for the whole
  // one.
  if (!sound) layout->clear();
  return sound;
}

// The first match in key order wins. The pointer refers into the layout and is valid only until
// that layout is reloaded or changed.
const cg_layout_entry* cg_layout_entry_of(const cg_class_layout& layout, const std::string& print_name) {
  for (const cg_layout_entry& entry : layout)
    if (cg_same_text(entry.print_name, print_name)) return &entry;
  return nullptr;
}

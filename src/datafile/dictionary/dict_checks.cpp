// Checks of typed dictionary names and the key columns of a form.
#include "src/datafile/dictionary/dict_checks.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/datafile/dictionary/dict_tables.h"

namespace {
// Validates dictionary names and key numbers typed by an operator, and lays out a key's column
// names as form lines. CheckDictTable is the base: CheckTableName, CheckColumnName and
// CheckKeyNumber use it to describe the table and test its kind, and the latter two release the
// descriptor themselves before returning. With flag set, a refusal shows its message at the step
// that failed. Callers should test for non-zero, as both 1 and -1 mean accepted. A table's kind
// number is the index of its letter here.
constexpr char KIND_LETTERS[] = "SUTGA";

// A key number typed with blanks around it; a blank text is 0.
bool key_number_of(const char* text, long& number) {
  const std::string t = text ? text : "";
  const std::size_t start = t.find_first_not_of(' ');
  if (start == std::string::npos) return number = 0, true;
  const char* begin = t.c_str() + start;
  char* end = nullptr;
  number = std::strtol(begin, &end, 10);
  if (end == begin || !std::isdigit(static_cast<unsigned char>(end[-1]))) return false;
  // Only blanks may follow the digits: 3 with blanks behind it passes, 3x fails although number
  // already holds 3.
  return blank(end);
}

const char* separator(const DbKey* key, int line, int range_flag) {
  return range_flag && key && line <= static_cast<int>(key->parts.size()) ? "-" : "";
}

void fill_lines(char lines[KEY_COLUMN_LINES][KEY_COLUMN_LINE_SIZE], const DbKey* key) {
  for (int i = 0; i < KEY_COLUMN_LINES; ++i) {
    // Emptying each line first clears those past the key's last part. A filled line takes 18 + 2
    // characters and the NUL, exactly the 21 bytes of a line.
    lines[i][0] = '\0';
    if (key && i < static_cast<int>(key->parts.size()))
      std::snprintf(lines[i], KEY_COLUMN_LINE_SIZE, "%-18.18s :", key->parts[static_cast<std::size_t>(i)]->name.c_str());
  }
}
}  // namespace

int TableKindAllowed(int kind, const char* letters) {
  if (blank(letters)) return -1;
  // The range test must come before the lookup: kind 5 would pick the closing NUL of KIND_LETTERS,
  // which strchr finds in any text, and so be allowed.
  if (kind < 0 || kind > 4) return 0;
  return std::strchr(letters, KIND_LETTERS[kind]) ? 1 : 0;
}

int ColumnTypeSuits(int type, char use) {
  switch (use) {
    case ' ':
      return -1;
    case 'E':
      return type == 1 || type == 3 || type == 5 || type == 7 || type == 8 || type == 9 || type == 52 ||
             type == 53;
    case 'A':
      return type == 1 || type == 3 || type == 5 || type == 7 || type == 53;
    default:
      return 0;
  }
}

int CheckDictTable(const char* table, const char* kinds, int flag, DbTable** described) {
  if (described) *described = nullptr;
  if (blank(table)) {
    if (flag) fpopmsg("table_blank", 0);
    return 0;
  }
  const std::string name = trimmed_right(table);
  DbTable* d = db_describe(name.c_str(), nullptr);
  if (!d) {
    if (flag) fpopmsg("table_missing", name.c_str(), 0);
    return 0;
  }
  // Blank kinds give -1 here, which counts as allowed.
  if (!TableKindAllowed(d->kind, kinds)) {
    if (flag) fpopmsg("invalid_table_type", name.c_str(), 0);
    db_undescribe(d);
    return 0;
  }
  if (described) {
    *described = d;
  } else {
    // With nobody to take the descriptor it is released here; otherwise the caller must call
    // db_undescribe.
    db_undescribe(d);
  }
  return 1;
}

int CheckTableName(const char* table, const char* kinds, int flag, int default_result) {
  if (blank(table)) {
    if (default_result == 0 && flag) fpopmsg("table_blank", 0);
    return default_result;
  }
  return CheckDictTable(table, kinds, flag, nullptr);
}

int CheckDictColumn(const DbTable* table, const char* column, char use, int flag,
                    const DbColumn** found, int* index) {
  const DbColumn* c = nullptr;
  const std::string name = trimmed_right(column);
  if (!FindColumn(table, name.c_str(), &c, index)) {
    if (flag) fpopmsg("column_missing", name.c_str(), table->name.c_str(), 0);
    return 0;
  }
  // The pointer leads into the table's own column list and lasts only as long as the descriptor.
  // It is set before the type test, so a result of 0 can still leave it filled.
  if (found) *found = c;
  if (!ColumnTypeSuits(c->type, use)) {
    if (flag) fpopmsg("invalid_column_type", name.c_str(), table->name.c_str(), 0);
    return 0;
  }
  return 1;
}

int CheckColumnName(const char* column, const char* table, char use, const char* kinds, int flag,
                    int default_result) {
  if (blank(column)) {
    if (default_result == 0 && flag) fpopmsg("column_blank", 0);
    return default_result;
  }
  DbTable* d = nullptr;
  if (!CheckDictTable(table, kinds, flag, &d)) return 0;
  const int suits = CheckDictColumn(d, column, use, flag, nullptr, nullptr);
  db_undescribe(d);
  return suits;
}

int CheckKeyNumber(const char* number, const char* table, const char* kinds, int flag) {
  DbTable* d = nullptr;
  if (!CheckDictTable(table, kinds, flag, &d)) return 0;
  long n = -1;
  // 0 and the count itself are both valid: with 3 keys, 0 to 3 pass and 4 fails. A blank number
  // reads as 0 and passes.
  const bool valid = key_number_of(number, n) && n >= 0 && n <= static_cast<long>(d->keys.size());
  if (!valid && flag) fpopmsg("keyno_missing", trimmed_right(number).c_str(), d->name.c_str(), 0);
  db_undescribe(d);
  return valid ? -1 : 0;
}

int ShowKeyColumns(char lines[KEY_COLUMN_LINES][KEY_COLUMN_LINE_SIZE], int* field_no,
                   const DbKey* key, int range_flag) {
  fill_lines(lines, key);
  for (int i = 1; i <= KEY_COLUMN_LINES; ++i) {
    // Each line uses two field numbers, so a start of 10 returns 26 after the 8 lines.
    AccessScreen(bindkind::display, nullptr, nullptr, (*field_no)++, "key_column_name", i, lines[i - 1],
                 "S20", 0, 0);
    AccessScreen(bindkind::display, nullptr, nullptr, (*field_no)++, "range_separator", i,
                 const_cast<char*>(separator(key, i, range_flag)), "S1", 0, 0);
  }
  return *field_no;
}

void PutKeyColumns(const char* form, char lines[KEY_COLUMN_LINES][KEY_COLUMN_LINE_SIZE],
                   const DbKey* key, int range_flag) {
  fill_lines(lines, key);
  // All 8 lines are written, so texts of a longer key shown before are overwritten with empty
  // ones.
  for (int i = 1; i <= KEY_COLUMN_LINES; ++i)
    putarray(form, "key_column_name", i, lines[i - 1], "range_separator", i, separator(key, i, range_flag), 0);
}

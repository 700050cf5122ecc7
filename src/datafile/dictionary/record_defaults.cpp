// Record defaults from the initial values of a form's fields.
#include "src/datafile/dictionary/record_defaults.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/datafile/outside_calls.h"
#include "src/qel/column_texts.h"
#include "src/qel/date_texts.h"

namespace {

// Fills a row with the defaults that a form's fields hold as initial values, matched by column
// name. Each column type falls into a Kind that decides how many characters are taken and whether
// date or clock handling applies; none means the column is skipped. The text passes through one
// work buffer, sized by DdInitColumnWidth and cleared per column, and ends in column_text_put. The
// form is opened before the first value is read, and closed after the last.
enum class Kind { text, short_value, number, date, none };

Kind kind_of(int type) {
  switch (type) {
    case 1: return Kind::text;
    case 2: case 3: case 4: case 9: case 10: case 11: case 50: case 51: case 52: case 58: case 59:
      return Kind::short_value;
    case 5: case 60: return Kind::number;
    case 7: case 8: case 53: case 54: case 55: case 56: case 57: return Kind::date;
    default: return Kind::none;
  }
}

// How many characters of the initial value a kind takes.
int taken(Kind kind, const DbColumn& column) {
  switch (kind) {
    case Kind::text: return column.length;
    case Kind::number: return 9;
    default: return 10;
  }
}

void write(const DbColumn& column, void* row, const char* text) { column_text_put(&column, row, text); }

}  // namespace

// The floor of 10 makes room for the numbers and dates that taken() lets through: lengths 2 and 4
// still give 10, while a length of 30 gives 30.
int DdInitColumnWidth(const DbTable* table, int first_column) {
  int width = 10;
  for (std::size_t i = static_cast<std::size_t>(std::max(first_column, 0)); i < table->columns.size(); ++i)
    width = std::max(width, table->columns[i].length);
  return width;
}

int DdInitRecord(const char* table_name, const char* form, void* row, int first_column, int all) {
  DbTable* table = db_describe(table_name, nullptr);
  if (table == nullptr) {
    datafile_outside_calls().pop_lines({fmsg("bad_dbtable_name", table_name, 0)}, false);
    return 0;
  }
  *Geterrcode() = openform(form);
  std::vector<char> work(static_cast<std::size_t>(DdInitColumnWidth(table, first_column)) + 1);
  const int size = static_cast<int>(work.size());
  for (std::size_t i = static_cast<std::size_t>(std::max(first_column, 0)); i < table->columns.size(); ++i) {
    const DbColumn& column = table->columns[i];
    const Kind kind = kind_of(column.type);
    if (kind == Kind::none) continue;
    std::fill(work.begin(), work.end(), '\0');
    getinitval(form, column.name.c_str(), work.data(), std::min(taken(kind, column) + 1, size));
    // Only a text column whose whole value is ? or = gets the clock; in date columns the same
    // signs go to datchk.
    if (kind == Kind::text && (std::strcmp(work.data(), "?") == 0 || std::strcmp(work.data(), "=") == 0)) {
      gettime(Getsyspdate(), Getsystime(), Getsysdate());
      const char* now = work[0] == '?' ? Getsysdate() : Getsystime();
      std::snprintf(work.data(), work.size(), "%s", now);
    }
    if (kind == Kind::date) {
      const long day = datchk(work.data());
      if (work[0] == '\0') continue;
      // A recognised day is rewritten from its day number; a text that gives no positive number is
      // written as it came.
      if (day > 0) {
        datconv(work.data(), day);
        qel::date_text_normalise(work.data());
      }
      write(column, row, work.data());
    } else if (work[0] != '\0' || all) {
      // Without all, an empty value leaves what the row already holds.
      write(column, row, work.data());
    }
  }
  db_undescribe(table);
  closform(form);
  return 1;
}

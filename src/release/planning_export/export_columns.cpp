// Column values of the export file: reference, times, closed weekdays,
// postcode and the customer-information columns.
#include "src/release/planning_export/export_columns.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/common/times/time_texts.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/qel/column_read.h"
#include "src/release/transport/transport_tables.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// The closed periods of the calendar's row for one year, as day ranges.
void closed_periods(const std::string& calendar, int year, std::vector<std::pair<long, long>>& periods) {
  char key[121];
  // The key is the calendar's name with two digits of the year: calendar "AB" for 2005 reads
  // "AB05".
  std::snprintf(key, sizeof key, "%s%02d", calendar.c_str(), year % 100);
  opforbid_rec row{};
  // A year without a readable row adds no periods, and the caller goes on with the next year.
  if (!FileRead(opforbid_file, 1, "D", 1, key, 0, &row, 0)) return;
  for (int i = 0; i < 10; ++i) {
    char from[10], to[10];
    std::snprintf(from, sizeof from, "%.8s", row.from_dates[i]);
    std::snprintf(to, sizeof to, "%.8s", row.to_dates[i]);
    long start = datchk(from), end = datchk(to);
    // A slot with neither date valid is skipped. With one valid date it stands for a single day: a
    // start of 100 without an end becomes 100 to 100.
    if (start <= 0 && end <= 0) continue;
    if (start <= 0) start = end;
    if (end <= 0) end = start;
    periods.emplace_back(start, end);
  }
}

std::string column_text(const DbColumn& column, const slcust_rec& customer) {
  qel::rval slot{};
  // One byte more than the column's length leaves room for the terminator. Only type 1 is pointed
  // at this buffer; the other types use the numeric members of the slot.
  std::vector<char> text(static_cast<std::size_t>(column.length) + 1, '\0');
  if (column.type == 1) slot.text = text.data();
  char value[64] = "";
  switch (column.type) {
    case 1:
      qel::col_read(&column, &customer, &slot);
      return std::string(text.data());
    case 3: case 4: case 9: case 10: case 11: case 51: case 52: case 58: case 59:
      qel::col_read(&column, &customer, &slot);
      // Whole numbers are left-aligned in ten characters, so 42 is followed by eight blanks. Types
      // 5, 6, 12 and 60 below are rounded to no decimals and filled to twenty.
      std::snprintf(value, sizeof value, "%-10.10ld", static_cast<long>(slot.integer));
      return value;
    case 5: case 60:
      qel::col_read(&column, &customer, &slot);
      std::snprintf(value, sizeof value, "%-20.*f", 0, vemoround(slot.real, 0, 0));
      return value;
    case 6: case 12: {  // the amount alone: the export shows no currency or unit
      double amount = 0;
      db_col_read(&column, &customer, &amount);
      std::snprintf(value, sizeof value, "%-20.*f", 0, vemoround(amount, 0, 0));
      return value;
    }
    case 7: case 8: case 53: case 54: case 55: case 56: case 57:
      qel::col_read(&column, &customer, &slot);
      return datetoddmmyy(value, slot.integer);
    default:
      // Met while the export's transaction is open: told once it has ended.
      tell_after_transaction("unknown_column_type", column.name.c_str(), 0);
      return "";
  }
}

}  // namespace

int max_order_reference_length() {
  const int length = SysKeyInt("OPMAXORDLN", "10");
  return length >= 1 && length <= 10 ? length : 10;
}

std::string order_reference(const char* order_number, const char* line_number, int max_order) {
  // The order number is cut to max_order characters first and loses its leading blanks afterwards,
  // so those blanks count towards the limit. With a limit of 10, "     12345" and line "   2" give
  // "123452".
  std::string reference = trimmed_left(field_text(order_number, static_cast<std::size_t>(max_order)));
  const std::string line = line_number ? trimmed_left(field_text(line_number, 4)) : "";
  return reference + line;
}

std::string export_time(const char* text) {
  int minutes = -1;
  if (!parse_time_minutes(text, &minutes) || minutes < 0) return "";
  char value[8];
  // "08:30" parses to 510 minutes; 510 / 60 is 8 and the remainder 30, which gives "0830".
  fill_fixed_field(value, sizeof value, "%02i%02i", minutes / 60, minutes % 60);
  return value;
}

std::string closed_weekdays(const slcust_xstruct& customer, long first_day, long last_day) {
  std::string days(customer.working_days, strnlen(customer.working_days, 7));
  // Padding to seven characters keeps the weekday index below within the text, also when the
  // customer's field is shorter or empty.
  days.resize(7, ' ');
  const std::string calendar = trimmed_left(field_text(customer.calendar, sizeof customer.calendar - 1));
  int first_year = 0, last_year = 0;
  // Without a calendar, or when either end of the window has no valid date, the working days go
  // out unchanged.
  if (!calendar.empty() && datetodmy(first_day, nullptr, nullptr, &first_year) == 0 &&
      datetodmy(last_day, nullptr, nullptr, &last_year) == 0) {
    std::vector<std::pair<long, long>> periods;
    // Each year has its own calendar row, so a window running from December into January has to
    // read two of them.
    for (int year = first_year; year <= last_year; ++year) closed_periods(calendar, year, periods);
    for (const auto& [start, end] : periods) {
      // A period that reaches into the window closes its days there, also
      // when it begins before the window and ends after it.
      if (start > last_day || end < first_day) continue;
      // The period is cut to the window before its days are marked: period 100 to 110 in window
      // 105 to 107 marks only 105, 106 and 107. The remainder by 7 picks the weekday's place, so
      // days a week apart share one mark.
      for (long day = std::max(start, first_day); day <= std::min(end, last_day); ++day)
        days[static_cast<std::size_t>((day + getdyoffset() + 2) % 7)] = '3';
    }
  }
  return "P" + days;
}

std::string export_postcode(const ophead_rec& header, const ophead_xstruct& header_ext, const slcust_rec& customer) {
  // A postcode held with the order wins; the setting is consulted only when that one is blank.
  std::string postcode = trimmed_left(field_text(header_ext.postcode, sizeof header_ext.postcode - 1));
  if (postcode.empty()) {
    const char* setting = SysKeyValue("POSTCODE", "10");
    const char rule = setting ? setting[0] : ' ';
    const char* fifth = header.address[4];
    // Rule C takes up to 13 characters from the 21st position, and a line of 20 or fewer gives
    // nothing. Under C and O an empty result stays empty; the customer's postcode is used only for
    // other settings.
    if (rule == 'C')
      postcode = strnlen(fifth, 33) > 20 ? trimmed_left(field_text(fifth + 20, 13)) : "";
    else if (rule == 'O')
      postcode = trimmed_left(field_text(fifth, 33));
    else
      postcode = trimmed_left(field_text(customer.postcode, sizeof customer.postcode - 1));
  }
  return postcode.substr(0, 10);
}

std::string customer_info_value(int number, const slcust_rec& customer) {
  char key[16];
  // Number 3 reads the setting "OPTPLCINF3", whose first 20 characters name the column.
  std::snprintf(key, sizeof key, "OPTPLCINF%0i", number);
  const char* setting = SysKeyValue(key, "10");
  const std::string name = setting ? trimmed_left(field_text(setting, 20)) : "";
  if (name.empty()) return "";
  DbTable* table = db_describe("sales_customer", nullptr);
  if (!table) return "";
  std::string value;
  const DbColumn* column = db_findcol(table, name.c_str());
  // Only a column that lies within the customer row is read.
  if (column && column->offset >= 0 && column->length > 0 &&
      column->offset + column->length <= static_cast<int>(sizeof customer))
    value = column_text(*column, customer);
  // The column belongs to this description, so its value is taken before the description is
  // released. The early returns above come before there is anything to release.
  db_undescribe(table);
  return value;
}

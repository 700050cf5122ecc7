// Look-ups of usage types and of the usage types of meter models.
#include "src/contracts/usage/usage_browses.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/common/browses/browse_columns.h"
#include "src/contracts/forms/contract_prompts.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/periods/period_units.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/datafile/access/file_open.h"

namespace w = keywidth;

namespace {

// Shows a count in at least eight places: with two decimals, 12.5 becomes three spaces and
// "12.50".
void count_text(char* text, double count) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%8.*f", CountDecimals(), count);
}

void unit_text(char* text, const char* unit) { std::snprintf(text, BROWSE_TEXT_SIZE, "%s", PeriodUnitText(unit)); }

// The browse hands its column functions the row as plain bytes. The cast holds only in a browse
// over rbutype_rec rows; the meter functions below need rbausm_rec rows in the same way.
void tolerance_text(char* text, char* row) { count_text(text, reinterpret_cast<rbutype_rec*>(row)->tolerance.count); }
void tolerance_unit(char* text, char* row) { unit_text(text, reinterpret_cast<rbutype_rec*>(row)->tolerance.unit); }

const rbausm_rec& meter(const char* row) { return *reinterpret_cast<const rbausm_rec*>(row); }
// The usage type follows the model directly inside the key, so it is cut out by position and width
// and not read as a terminated string.
std::string meter_usage_type(const char* row) { return std::string(meter(row).key + w::model, w::usage_type); }

// The precision stops the text after the model; without it the usage type behind it would be shown
// too.
void meter_model(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%.10s", meter(row).key); }
void meter_type(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%s", meter_usage_type(row).c_str()); }

// The format comes from the usage type of the row itself, so the decimals can differ from one line
// to the next.
void average_usage(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, UsageFormat(meter_usage_type(row).c_str()), meter(row).average_usage);
}
void average_period(char* text, char* row) { count_text(text, meter(row).average_period.count); }
void average_unit(char* text, char* row) { unit_text(text, meter(row).average_period.unit); }
void maximum_reading(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, UsageFormat(meter_usage_type(row).c_str()), meter(row).maximum_reading);
}

}  // namespace

// Measures the texts period_unit_000 to period_unit_004 on the first call and keeps the longest
// length. The value -1 marks a width not yet measured, so even a result of 0 is not worked out
// again.
int period_unit_text_width() {
  static int width = -1;
  if (width < 0) {
    width = 0;
    for (int unit = 0; unit <= 4; ++unit) {
      char key[24];
      std::snprintf(key, sizeof key, "period_unit_%03d", unit);
      width = std::max(width, static_cast<int>(std::strlen(fmsg(key, 0))));
    }
  }
  return width;
}

// The columns are tied to the fields of a local row, which the browse is given as its record
// buffer, so after F9 that row holds the chosen usage type. The caller's code is read for the
// starting point and overwritten only on F9.
int usage_type_browse(char* code) {
  rbutype_rec row{};
  char start[121];
  // A null code gives an empty start key.
  std::snprintf(start, sizeof start, "%s", code ? code : "");
  int at = browse_column(1, "usage_type", 10, row.usage_type);
  at = browse_column(at, "description", 40, row.description);
  at = browse_column(at, "unit_code", 6, row.unit_code);
  at = browse_column(at, "decimal_places", 1, row.decimal_places);
  at = browse_column(at, "record_against", 1, row.record_against);
  at = browse_column_fmt(at, "tolerance", 8, tolerance_text);
  at = browse_column_fmt(at, "unit_type", period_unit_text_width(), tolerance_unit);
  at = browse_column(at, "metered", 1, row.metered);
  // The column helpers return the next free number, so one less is the number of columns: 8 here,
  // with at standing at 9.
  browse(at - 1, FileHandle(rbutype_file, 3), start, 11, 1, reinterpret_cast<char*>(&row), sizeof row);
  KeyCopy("F");
  if (*Getgotkey() != fkey::accept) return 0;
  // The caller's buffer must have room for 11 bytes, ten characters and the end.
  if (code) std::snprintf(code, 11, "%s", row.usage_type);
  return -1;
}

// Works like usage_type_browse, but both buffers are required: they form the start key and are
// written without a null test. Each needs 11 bytes.
int meter_model_browse(char* model, char* usage_type) {
  rbausm_rec row{};
  char start[121];
  // The combined key is copied into a buffer of its own, leaving model and usage type untouched if
  // the user leaves without choosing.
  std::snprintf(start, sizeof start, "%s", ModelUsageKey(model, usage_type));
  int at = browse_column_fmt(1, "model_number", 10, meter_model);
  at = browse_column_fmt(at, "usage_type", 10, meter_type);
  at = browse_column(at, "part_type", 10, row.part_type);
  at = browse_column_fmt(at, "average_usage", 20, average_usage);
  at = browse_column_fmt(at, "average_period", 8, average_period);
  at = browse_column_fmt(at, "average_unit", period_unit_text_width(), average_unit);
  at = browse_column_fmt(at, "maximum_reading", 20, maximum_reading);
  browse(at - 1, FileHandle(rbausm_file, 3), start, 21, 1, reinterpret_cast<char*>(&row), sizeof row);
  KeyCopy("F");
  if (*Getgotkey() != fkey::accept) return 0;
  // The key carries both parts in one field, so the model is limited to its first ten characters
  // and the usage type is taken out separately.
  std::snprintf(model, 11, "%.10s", row.key);
  fill_fixed_field(usage_type, 11, "%s", meter_usage_type(reinterpret_cast<char*>(&row)).c_str());
  return -1;
}

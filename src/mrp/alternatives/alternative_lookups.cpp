// The look-ups of the alternative forms: cross-references, headers, stock.
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/mrp/alternatives/alternative_choice.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/bmassh_table.h"
#include "src/mrp/works_orders/route_tables.h"
#include "src/stock/rows/stock_table.h"

namespace {

// The start and end day columns: blank for a plain row or none. The end
// day's offset is the family's, set before each look-up.
int lookups_end_offset = 0;

// Handles the accept key in the superseding view, where rows are shown but not chosen: the press
// just sounds the bell.
int lookups_bell(char*) {
  bell();
  return 0;
}

// The day field has no terminator, so it is copied out by width before it is read as a number.
// Blanks, zero and 999999 all give an empty text.
std::string lookups_day_text(const char* six) {
  const std::string text = field_text(six, 6);
  const long day = std::atol(text.c_str());
  if (blank(text) || day == 0 || day == alternative_plain_day) return "";
  char date[12];
  return datconv(date, day);
}

// The start day lies at byte 68 (22 + 22 + 2 + 22) in both row types, so the BOM offset serves
// route rows too.
void lookups_start_date(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", lookups_day_text(row + offsetof(bom_alt_xref_rec, start_day)).c_str());
}

// The callback gets raw bytes and cannot tell the row type, so it relies on the offset
// lookups_xref stored: 118 for a BOM row, 108 for a route row.
void lookups_end_date(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", lookups_day_text(row + lookups_end_offset).c_str());
}

// A row filter for BrSelrec. A blank start day also counts as dated, since only the digits 999999
// mark a plain row.
int lookups_dated_only(char* row) {
  return std::memcmp(row + offsetof(bom_alt_xref_rec, start_day), "999999", 6) != 0;
}

int lookups_plain_only(char* row) { return !lookups_dated_only(row); }

// The columns and range common to both cross-reference look-ups.
template <typename Row>
int lookups_xref(int handle, void* buffer, const char* finished_key, int range, int superseding_view, int plain_only,
                 bool bom, const char* application, const char* program) {
  ScopedApp app(application, program);
  Row& row = *static_cast<Row*>(buffer);
  std::memset(&row, 0, sizeof row);
  std::snprintf(row.finished_key, sizeof row.finished_key + 1, "%-22.22s", finished_key);
  // Has to be stored before browse runs, because the end-day column reads it when it formats a
  // row.
  lookups_end_offset = static_cast<int>(offsetof(Row, end_day));
  const std::string assembly = fmsg(bom ? "assembly" : "route", 0), alternative = fmsg("alternative", 0),
                    variant = fmsg("variant", 0), active = fmsg("active_alt", 0), description = fmsg("description", 0),
                    start = fmsg("start_date", 0), end = fmsg("end_date", 0), route = fmsg("default_route", 0),
                    user = fmsg("user_text", 0);
  // Counts up as columns are added, so the numbers have no gaps when one is left out, and ends as
  // the column total that browse takes.
  int column = 0;
  if (!superseding_view) BrFormat(++column, assembly.c_str(), 'S', 22, 0, row.finished_key, 0);
  BrFormat(++column, alternative.c_str(), 'S', 20, 0, row.alternative_key + 2, 0);
  BrFormat(++column, variant.c_str(), 'S', 3, 0, row.alternative_key, 0);
  BrFormat(++column, active.c_str(), 'S', 1, 0, row.active, 0);
  BrFormat(++column, description.c_str(), 'S', bom ? 41 : 31, 0, row.description, 0);
  // Only the plain BOM look-up drops the day columns; a route look-up keeps them even with
  // plain_only set. The field pointer is null because the callback supplies the text, and brfmtfld
  // must run while column still holds that column's number.
  if (!plain_only || !bom) {
    BrFormat(++column, start.c_str(), 'S', 9, 0, nullptr, 0);
    brfmtfld(column, lookups_start_date);
    BrFormat(++column, end.c_str(), 'S', 9, 0, nullptr, 0);
    brfmtfld(column, lookups_end_date);
  }
  // Route rows have no default_route member, so this must be a compile-time branch: an ordinary if
  // would not compile for them.
  if constexpr (std::is_same_v<Row, bom_alt_xref_rec>)
    BrFormat(++column, route.c_str(), 'S', 22, 0, row.default_route, 0);
  for (auto& text : row.user_texts) BrFormat(++column, user.c_str(), 'S', 41, 0, text, 0);
  char low[121], high[121];
  // Limits the list to one finished key: both bounds start with its 22 characters, and the upper
  // one adds HighChar(22) where the rest of the key varies.
  if (range) {
    std::snprintf(low, sizeof low, "%-22.22s", finished_key);
    std::snprintf(high, sizeof high, "%-22.22s%s", finished_key, HighChar(22));
    brrange(low, high);
  }
  char key[121];
  // This view runs on key 2, 30 bytes long (22 + 6 + 2), so rows come in start-day order; the
  // look-up below uses key 1, 46 bytes long (22 + 22 + 2). The result here is 0 however the view
  // is left.
  if (superseding_view) {
    BrSelrec(lookups_dated_only, 0);
    brfunc(fkey::accept, lookups_bell);
    std::snprintf(key, sizeof key, "%-22.22s", finished_key);
    browse(column, handle, key, 30, 2, reinterpret_cast<char*>(&row), sizeof row);
    return 0;
  }
  if (plain_only) BrSelrec(lookups_plain_only, 0);
  std::snprintf(key, sizeof key, "%-22.22s", finished_key);
  browse(column, handle, key, 46, 1, reinterpret_cast<char*>(&row), sizeof row);
  return *Getgotkey() == fkey::accept ? 1 : 0;
}

// Works on raw bytes because both header types are read with the key at byte 0 and the alpha code
// at byte 24; the description's place and width come from the caller. The width also picks the
// code caption: 41 means a BOM.
template <typename Row>
int lookups_header(int handle, void* buffer, const char* start_key, int alternative, int description_width,
                   std::size_t description_offset) {
  Row& row = *static_cast<Row*>(buffer);
  std::memset(&row, 0, sizeof row);
  char* bytes = reinterpret_cast<char*>(&row);
  std::snprintf(bytes, 23, "%-22.22s", start_key);
  const std::string alt = fmsg("alternative", 0), variant = fmsg("variant", 0),
                    code = fmsg(description_width == 41 ? "assembly_code" : "route", 0),
                    alpha = fmsg("alpha_code", 0), description = fmsg("description", 0);
  int column = 0;
  if (alternative) {
    BrFormat(++column, alt.c_str(), 'S', 20, 0, bytes + 2, 0);
    BrFormat(++column, variant.c_str(), 'S', 3, 0, bytes, 0);
  } else {
    BrFormat(++column, code.c_str(), 'S', 23, 0, bytes, 0);
  }
  BrFormat(++column, alpha.c_str(), 'S', 11, 0, bytes + 24, 0);
  BrFormat(++column, description.c_str(), 'S', description_width, 0, bytes + description_offset, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", start_key);
  browse(column, handle, key, 24, 1, bytes, sizeof row);
  return *Getgotkey() == fkey::accept ? 1 : 0;
}

}  // namespace

// The caller's row must have room for a whole bom_alt_xref_rec, as it is cleared first and then
// used as the browse's record buffer.
int bom_alt_xref_br(int handle, void* row, const char* assembly_key, int range, int superseding_view, int plain_only) {
  return lookups_xref<bom_alt_xref_rec>(handle, row, assembly_key, range, superseding_view, plain_only, true, "bm",
                                        "bom_alt_xref_br");
}

int route_alt_xref_br(int handle, void* row, const char* route_key, int range, int superseding_view, int plain_only) {
  return lookups_xref<route_alt_xref_rec>(handle, row, route_key, range, superseding_view, plain_only, false, "wr",
                                          "route_alt_xref_br");
}

int bom_header_browse(int handle, void* row, const char* start_key, int alternative) {
  return lookups_header<bmassh_rec>(handle, row, start_key, alternative, 41, offsetof(bmassh_rec, description));
}

int route_header_browse(int handle, void* row, const char* start_key, int alternative) {
  return lookups_header<wsrouth_rec>(handle, row, start_key, alternative, 31, 36);
}

// Sets no range or row filter, so start_key is used only to prefill the row and as the key handed
// to browse.
int bm_stock_browse(int handle, void* row, const char* start_key) {
  stock_rec& stock = *static_cast<stock_rec*>(row);
  std::memset(&stock, 0, sizeof stock);
  char* bytes = reinterpret_cast<char*>(&stock);
  std::snprintf(bytes, 23, "%-22.22s", start_key);
  const std::string code = fmsg("stock_code", 0), alpha = fmsg("alpha_code", 0), description = fmsg("description", 0);
  BrFormat(1, code.c_str(), 'S', 23, 0, bytes, 0);
  BrFormat(2, alpha.c_str(), 'S', 11, 0, bytes + 24, 0);
  BrFormat(3, description.c_str(), 'S', 21, 0, bytes + 36, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", start_key);
  browse(3, handle, key, 24, 1, bytes, sizeof stock);
  return *Getgotkey() == fkey::accept ? 1 : 0;
}

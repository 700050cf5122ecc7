// Status and held display fields of queue records and the browse of a
// product's status quantities.
#include "src/stock/postings/status_display.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/screen/browse.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/rows/status_code_tables.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

// Turns a queue record's attribute row into the texts shown for its status and held state, and
// browses a product's quantities by status or held reason. The three column routines each call
// fill, which resets and refills one shared display record, and then copy their own field from it.
// After a column is drawn, StatusDisplay therefore still gives the descriptions of that same
// record, until the next call overwrites them. The enum says whether a record held without a
// reason shows a word or stays blank.
enum class HeldWithoutReason { shown_as_held, blank };

// Bounded by the field width, because a field filled to its end has no terminator.
std::string status_display_text(const char* value, std::size_t width) { return trimmed_right(std::string(value, strnlen(value, width))); }

// An empty code is turned down without a lookup.
bool valid(const char* type, const std::string& code) {
  return !code.empty() && narrative_check(type, code.c_str(), 0, 0) != 0;
}

// Fills the display fields from the record's attribute row.
void fill(const char* queue_key, HeldWithoutReason blank_reason) {
  status_display_rec& shown = StatusDisplay();
  // Clears what the previous record left, since the branches below fill only the fields that
  // apply.
  shown = status_display_rec{};
  stquea_rec row{};
  // A record without an attribute row shows as not held, with the other fields empty.
  if (!ReadAttributeRow(queue_key, &row, 1)) {
    shown.held_flag[0] = 'n';
    return;
  }
  const std::string status = status_display_text(row.status_code, sizeof row.status_code);
  // The code is shown even when the code table does not know it; only the description depends on
  // the check.
  std::snprintf(shown.status_code, sizeof shown.status_code, "%s", status.c_str());
  if (valid(kStatusCodeType, status))
    std::snprintf(shown.status_description, sizeof shown.status_description, "%.30s",
                  narrative_description(kStatusCodeType, status.c_str()));
  const bool held = row.stock_held_flag[0] == 'y';
  shown.held_flag[0] = held ? 'y' : 'n';
  const std::string reason = status_display_text(row.held_reason_code, sizeof row.held_reason_code);
  if (held && reason.empty() && blank_reason == HeldWithoutReason::shown_as_held) {
    std::snprintf(shown.held_reason, sizeof shown.held_reason, "HELD");
  } else if (held && valid(kHeldReasonType, reason)) {
    std::snprintf(shown.held_reason, sizeof shown.held_reason, "%s", reason.c_str());
    std::snprintf(shown.held_reason_description, sizeof shown.held_reason_description, "%.30s",
                  narrative_description(kHeldReasonType, reason.c_str()));
  }
}

// Column text of the code. A quantity row with a blank code is listed as HELD.
void shown_code(char* out, char* row) {
  const ststcode_rec* quantity = reinterpret_cast<const ststcode_rec*>(row);
  const std::string code = status_display_text(quantity->code, sizeof quantity->code);
  std::snprintf(out, BROWSE_TEXT_SIZE, "%-10.10s", code.empty() ? "HELD" : code.c_str());
}

}  // namespace

// One record for the whole program: the reference stays valid, but its contents change with each
// column routine called.
status_display_rec& StatusDisplay() {
  static status_display_rec shown;
  return shown;
}

// out must have room for 11 characters, the size of status_code.
void QueueStatusDisplay(char* out, const char* queue_key) {
  fill(queue_key, HeldWithoutReason::shown_as_held);
  std::strcpy(out, StatusDisplay().status_code);
}

void QueueHeldDisplay(char* out, const char* queue_key) {
  fill(queue_key, HeldWithoutReason::blank);
  std::strcpy(out, StatusDisplay().held_flag);
}

void QueueHeldReasonDisplay(char* out, const char* queue_key) {
  fill(queue_key, HeldWithoutReason::shown_as_held);
  std::strcpy(out, StatusDisplay().held_reason);
}

void BrowseStatusQuantities(const char* stock_key, const char* code_type) {
  const StockAppScope scope;
  const int handle = dbi_open(buildpath("STFILESDD", "ststcode.m"), 0, 0, 0);
  if (handle < 0) {
    StockShow("stcode_file_failure");
    return;
  }
  // Chooses the column title only; the rows are selected by code_type itself in the key range.
  const bool held = std::strncmp(code_type, kHeldReasonType, 3) == 0;
  ststcode_rec row{};
  const std::string code_title = fmsg(held ? "held_msg" : "status_msg", 0), quantity_title = fmsg("status_qty_msg", 0);
  BrFormat(1, code_title.c_str(), 'S', 10, 0, row.code, 0);
  brfmtfld(1, shown_code);
  BrFormat(2, quantity_title.c_str(), 'N', 8, stock_settings.qty_dec, &row.status_qty, 0);
  char low[40], high[40];
  // Both ends are the same 25 characters, the stock key padded to 22 and the type in 3, which
  // keeps the browse to one product and one type.
  std::snprintf(low, sizeof low, "%-22.22s%-3.3s", stock_key, code_type);
  std::snprintf(high, sizeof high, "%-22.22s%-3.3s", stock_key, code_type);
  brrange(low, high);
  char key[121];
  std::snprintf(key, sizeof key, "%s", low);
  browse(2, handle, key, 36, 1, reinterpret_cast<char*>(&row), int(sizeof row));
  dbi_close(handle, 0);
}

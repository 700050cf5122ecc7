// The transport-planning selection check of orders and lines.
#include "src/release/transport/transport_selection.h"

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/transport/transport_replanning.h"
#include "src/release/transport/transport_tables.h"

namespace {

// Tests an order or one of its lines against a selection of planning statuses, batches and loads,
// stopping at the first test that decides. The status comes from the extension records passed in;
// batch and load need the transport detail row, which is read only when one of those ranges is
// filled. Blanks count differently in the two helpers: a blank end leaves a batch or load range
// open, while a status range with one blank end matches a single status.
bool status_passes(const char* range, char status_char) {
  const char low = range[0] ? range[0] : ' ';
  const char high = range[0] && range[1] && range[2] ? range[2] : ' ';
  if (low == ' ' && high == ' ') return true;
  // With "1" alone only status '1' passes; with a blank low end and '3' as the high end only a
  // blank status does.
  if (low == ' ' || high == ' ') return status_char == low;
  return !(status_char < low) && !(status_char > high);
}

bool transport_selection_in_range(const std::string& value, const std::string& from, const std::string& to) {
  return !(value < from) && (to.empty() || !(value > to));
}

}  // namespace

int TransportSelectionMatch(const transport_selection* selection, const char* order_key,
                            const ophead_xstruct* header_ext, const char* line_key, const opdet_xstruct* line_ext,
                            int* reason, int line_mode) {
  const std::string batch_from = field_text(selection->batch_from, sizeof selection->batch_from);
  const std::string batch_to = field_text(selection->batch_to, sizeof selection->batch_to);
  const std::string load_from = field_text(selection->load_from, sizeof selection->load_from);
  const std::string load_to = field_text(selection->load_to, sizeof selection->load_to);
  const bool no_batch_or_load = batch_from.empty() && batch_to.empty() && load_from.empty() && load_to.empty();
  if (field_text(selection->status_range, sizeof selection->status_range).empty() && no_batch_or_load) return -1;
  const char level = header_ext->planning_level[0];
  if (level != planning_level::by_order && level != planning_level::by_line) return 0;
  // Checked before the level, so a line marked "N" is excluded even when the order is planned as a
  // whole.
  if (line_mode && (line_ext->planning_required[0] == 'n' || line_ext->planning_required[0] == 'N')) return 0;
  const bool by_order = level == planning_level::by_order;
  // Past this line the level and the question agree, so line_ext and line_key are used only when
  // line_mode is set.
  if (by_order == (line_mode != 0)) return -1;  // the other question decides
  const char status = by_order ? header_ext->planning_status[0] : line_ext->planning_status[0];
  if (!status_passes(selection->status_range, status ? status : ' ')) return 0;
  if (no_batch_or_load) return -1;
  char key[121];
  // Both forms give the 14 characters of the detail key; an order's own row has four blanks in
  // place of the line number.
  if (by_order)
    std::snprintf(key, sizeof key, "%-10.10s%4s", order_key, "");
  else
    std::snprintf(key, sizeof key, "%-14.14s", line_key);
  optrnsd_rec detail{};
  // Without a detail row there is no batch or load to compare: excluded, with reason left as it
  // was.
  if (!FileRead(optrnsd_file, 1, "D", 1, key, 0, &detail, 0)) return 0;
  char batch_text[9], load_text[9], drop_text[4];
  split_batch_load_drop(detail.batch_load_drop, batch_text, load_text, drop_text);
  const std::string batch = trimmed_right(batch_text), load = trimmed_right(load_text);
  if (!transport_selection_in_range(batch, batch_from, batch_to)) {
    *reason = transport_reason::batch;
    return 0;
  }
  if (!transport_selection_in_range(load, load_from, load_to)) {
    *reason = transport_reason::load;
    return 0;
  }
  return -1;
}

// Texts of a queue record's attribute row.
#include "src/stock/traced/attribute_texts.h"

#include <cstring>

#include "platform/core/values/strings.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/queues/queue_attributes.h"

namespace {

// Turns the attribute row of a queue key into strings to show, looking up a description just for
// codes that are not blank. A fixed-width field may fill its whole width without a terminator, so
// the length is bounded by the width before trailing blanks are trimmed.
std::string attribute_texts_field(const char* text, std::size_t width) { return trimmed_right(std::string(text, strnlen(text, width))); }

}  // namespace

void AttributeRowTexts(AttributeTexts* texts, const char* queue_key) {
  stquea_rec row{};
  ReadAttributeRow(queue_key, &row, 0);
  texts->pallet_number = attribute_texts_field(row.pallet_number, sizeof row.pallet_number);
  texts->status_code = attribute_texts_field(row.status_code, sizeof row.status_code);
  texts->status_text = texts->status_code.empty() ? "" : narrative_description("062", texts->status_code.c_str());
  // Just a lower-case y counts as held; a blank, a zero byte or a capital Y gives "n".
  texts->held_flag = row.stock_held_flag[0] == 'y' ? "y" : "n";
  texts->held_reason = attribute_texts_field(row.held_reason_code, sizeof row.held_reason_code);
  texts->held_reason_text =
      texts->held_reason.empty() ? "" : narrative_description("063", texts->held_reason.c_str());
}

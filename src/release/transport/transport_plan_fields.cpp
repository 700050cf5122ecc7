// The plan's fields as screen texts, from and to the plan row, the customer's
// defaults and the descriptions of its vehicle types.
#include "src/release/transport/transport_plan_fields.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/orderlines/row_status.h"
#include "src/release/transport/vehicle_types.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// The description of one code: "invalid_vehicle_type" text and pop-up when invalid.
void describe(const char* code, char* description) {
  // Only 0 counts as invalid here; with -1, as with a valid code, the description stays as the
  // call left it.
  if (vehicle_type_desc(code, description) != 0) return;
  std::snprintf(description, 31, "%.30s", fmsg("invalid_vehicle_type", 0));
  fpopmsg("invalid_vehicle_type", 0);
}

// "%1d" of the priority in the one-character field, empty when 0.
void set_priority_text(plan_texts* texts, std::int32_t priority) {
  // Twelve bytes hold the longest 32-bit number with its sign and terminator; the text is then cut
  // to the field's one place. A priority of 7 gives "7", and 0 gives an empty text.
  char number[12] = "";
  if (priority != 0) std::snprintf(number, sizeof number, "%1d", priority);
  std::snprintf(texts->priority, sizeof texts->priority, "%.1s", number);
}

}  // namespace

// The descriptions are cleared along with the codes, so describe_plan_types has to run after this,
// not before.
void plan_texts_from_row(plan_texts* texts, const opordtp_rec& row) {
  *texts = plan_texts{};
  set_priority_text(texts, row.priority);
  copy_text(texts->bookin_time, row.bookin_time, 5);
  copy_text(texts->plan_zone, row.plan_zone, 10);
  copy_text(texts->vehicle_type, row.vehicle_type, 5);
  for (int i = 0; i < banned_type_count; ++i) copy_text(texts->banned[i], row.banned_types[i], 5);
}

// The texts are cleared before the read, so a customer without a row returns true with them empty,
// and a new plan starts blank. Other read failures return false, which the entry screen reports
// before giving up.
bool plan_texts_from_customer(plan_texts* texts, const char* customer) {
  *texts = plan_texts{};
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  slcust_rec account{};
  slcust_xstruct ext{};
  FXSelect(slcust_file_no, 1029);
  if (!FileReadx(slcust_file_no, 1, -1, "D", 1, key, 0, &account, &ext, 0, 0, sizeof ext))
    return no_row_of(slcust_file_no, 1);
  set_priority_text(texts, ext.def_transport_priority);
  copy_text(texts->bookin_time, ext.def_bookin_time, 5);
  copy_text(texts->plan_zone, ext.plan_zone, 10);
  copy_text(texts->vehicle_type, ext.def_vehicle_type, 5);
  // The customer's banned types lie in one run, six bytes apart, with five characters copied from
  // each: index 0 starts at offset 0, index 2 at 12 and index 14 at 84.
  for (int i = 0; i < banned_type_count; ++i) copy_text(texts->banned[i], ext.ban_vehicle_type + 6 * i, 5);
  return true;
}

// Needs the codes filled in first. Each invalid code brings its own pop-up, so a plan can raise up
// to sixteen of them.
void describe_plan_types(plan_texts* texts) {
  describe(texts->vehicle_type, texts->vehicle_description);
  for (int i = 0; i < banned_type_count; ++i) describe(texts->banned[i], texts->banned_description[i]);
}

// Key and batch are not touched, so a caller with a new row has to set them itself.
void plan_texts_to_row(const plan_texts& texts, opordtp_rec* row) {
  // An empty text becomes 0, which set_priority_text turns back into an empty text on the next
  // read.
  row->priority = std::atoi(texts.priority);
  copy_text(row->bookin_time, texts.bookin_time, 5);
  copy_text(row->plan_zone, texts.plan_zone, 10);
  copy_text(row->vehicle_type, texts.vehicle_type, 5);
  for (int i = 0; i < banned_type_count; ++i) copy_text(row->banned_types[i], texts.banned[i], 5);
}

// The shipping references an invoice prints: the ship note an order went
// out on, read from the ship history, and its fields.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "src/common/screens/form_field_checks.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/notes/ship/ship_history_row.h"
#include "src/invoicing/print/line_section.h"
#include "src/invoicing/print/print_fields.h"

namespace {

// Finds the ship note of an order in the ship history and turns it into texts for the print forms.
// ship_ref_load fills a ship_ref_rec and keeps it while the order stays the same; ship_fields_use
// then binds pointers into that record, so it must not change until the block has printed. The
// history and order header reads share this read instance.
constexpr int ship_refs_read_instance = 3;

// Day 0 means no date and gives an empty text; otherwise the first 8 characters of the converted
// date are kept.
void day_text(char* out, std::size_t size, long day) {
  if (day == 0) {
    out[0] = '\0';
    return;
  }
  char text[16];
  datconv(text, day);
  std::snprintf(out, size, "%.8s", text);
}

// The field name of the chosen set: the plain name or "consol_" before it.
std::string ship_field(const char* name, bool consolidated) {
  return consolidated ? std::string("consol_") + name : std::string(name);
}

}  // namespace

// The original order comes back trimmed and the line's own number does not; ship_ref_load pads
// either to 10 characters, so both forms work as its key.
std::string ship_ref_order(const opdet_rec& line) {
  const std::string original = trim_right(column(line.orig_ordno));
  return original.empty() ? column(line.order_no, sizeof line.order_no) : original;
}

void ship_ref_load(const char* order_no, ship_ref_rec& ref) {
  char order_key[12];
  std::snprintf(order_key, sizeof order_key, "%-10.10s", order_no);
  // The padded key makes "A1" and "A1" with trailing blanks the same order. An order without a
  // ship note is remembered too, and is not searched for again.
  if (std::strcmp(ref.order_key, order_key) == 0) return;
  ref = ship_ref_rec{};
  std::snprintf(ref.order_key, sizeof ref.order_key, "%s", order_key);
  char key[121];
  std::snprintf(key, sizeof key, "OP%-10.10s", order_no);
  const std::string wanted = key;
  // Compares "OP" and the 10-character order number, 12 characters in all, because the read can
  // land on or move to a row of another order.
  auto same_order = [&](const stshist_rec& row) { return wanted.compare(0, 12, row.document_ref, 12) == 0; };
  stshist_rec row{};
  int found = FileReadFrom(stshist_file, ship_refs_read_instance, 2, key, &row);
  // Passes over rows of this order until one has superseded "N"; running out of rows or reaching
  // another order leaves the reference blank except for its key.
  while (found && same_order(row) && row.superseded[0] != 'N')
    found = FileRead(stshist_file, ship_refs_read_instance, "N", 2, key, 0, &row, 0);
  if (!found || !same_order(row)) return;
  // The first two characters of history_key and first_form are skipped, while last_form is taken
  // from its start.
  std::snprintf(ref.shipping_no, sizeof ref.shipping_no, "%.10s", row.history_key + 2);
  std::snprintf(ref.from_form, sizeof ref.from_form, "%.10s", row.first_form + 2);
  std::snprintf(ref.to_form, sizeof ref.to_form, "%.10s", row.last_form);
  day_text(ref.printed_date, sizeof ref.printed_date, row.printed_on);
  day_text(ref.despatch_date, sizeof ref.despatch_date, row.despatch_date);
}

// Returns -1 and stores the new key when the reference differs from the last one, else 0. last_key
// must have room for 12 bytes.
int ship_ref_changed(const char* ref_key, char* last_key) {
  char key[12];
  std::snprintf(key, sizeof key, "%-10.10s", ref_key);
  if (std::strcmp(key, last_key) == 0) return 0;
  std::snprintf(last_key, 12, "%s", key);
  return -1;
}

int ship_fields_exist(bool consolidated) {
  for (const char* name : {"shipping_no", "to_form", "from_form", "OrderNo", "ship_prindate", "ship_despdate", "to_msg"})
    if (print_field_exists("print_form3", ship_field(name, consolidated).c_str()) == -1) return -1;
  return 0;
}

void ship_fields_use(const ship_ref_rec& ref, int* counter, char* message_buffer, bool consolidated) {
  auto declare = [&](const char* name, const char* value) {
    usefield(++*counter, ship_field(name, consolidated).c_str(), 0, value, "");
  };
  declare("shipping_no", ref.shipping_no);
  declare("from_form", ref.from_form);
  declare("OrderNo", ref.order_key);
  declare("ship_prindate", ref.printed_date);
  declare("ship_despdate", ref.despatch_date);
  const std::string to = trim_right(ref.to_form);
  // A note on a single form gets five fields; one that runs from form 100 to form 102 gets seven,
  // with "to_msg" and "to_form" added.
  if (!to.empty() && to != trim_right(ref.from_form)) {
    std::snprintf(message_buffer, 81, "%s", fmsg("to_msg", 0));
    declare("to_msg", message_buffer);
    declare("to_form", ref.to_form);
  }
}

bool order_header_read(const char* order_no, ophead_rec* header) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  return FileRead(ophead_file, ship_refs_read_instance, "D", 1, key, 0, header, 0) != 0;
}

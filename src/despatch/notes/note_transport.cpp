// Printing a note's transport-plan rows.
#include "src/despatch/notes/note_transport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/despatch/notes/note_pages.h"
#include "src/despatch/notes/note_run.h"
#include "src/release/transport/transport_tables.h"

namespace {

constexpr int transport_instance = 3;
constexpr char line_level = '1';

// The transport row of the key: true when found. A failed read (other
// than no such row) goes to the run log and prints nothing.
bool read_transport(const std::string& key_text, optrnsd_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  *row = optrnsd_rec{};
  if (FileRead(optrnsd_file, transport_instance, "D", 1, key, 0, row, 0) == 1) return true;
  if (*Geterrcode() != dbstatus::missing) printlog("optrnsd.m read failed", key, 0);
  return false;
}

bool planned_per_line(const note_run& run) { return run.header_ext.planning_level[0] == line_level; }

// Block "del_info": the line (per-line plans only), batch, load and drop,
// and the expected arrival.
void PrintDPSTransportDetails(note_run& run, const optrnsd_rec& row) {
  const std::string reference(row.batch_load_drop, sizeof row.batch_load_drop - 1);
  char arrival[16] = "";
  if (row.arrival_day > 0) datconv(arrival, row.arrival_day);
  print_paged(run, "del_info", [&] {
    run.fields.clear();
    if (planned_per_line(run)) run.fields.add("order_line", field_text(row.key, 14));
    run.fields.add("batch_number", field_text(reference.c_str(), 8));
    run.fields.add("load_number", field_text(reference.c_str() + 8, 8));
    run.fields.add("drop_number", field_text(reference.c_str() + 16, 3));
    run.fields.add("exptd_arrival_date", arrival);
    run.fields.add("exptd_arrival_time", field_text(row.arrival_time, 5));
  });
}

// Block "prod_info" for each product type of the row, its quantity in the
// value format: under the heading up to the first empty type, after a line
// every type that is filled.
void print_product_type_qty(note_run& run, const optrnsd_rec& row, bool up_to_first_empty) {
  for (int slot = 0; slot < transport_slots; ++slot) {
    const std::string type = field_text(row.type_names[slot], 15);
    if (type.empty() && up_to_first_empty) return;
    if (type.empty()) continue;
    char quantity[32];
    std::snprintf(quantity, sizeof quantity, run.currency.value_format, row.quantities[slot]);
    print_paged(run, "prod_info", [&] {
      run.fields.clear();
      run.fields.add("product_type", type);
      run.fields.add("product_qty", quantity);
    });
  }
}

void print_transport(note_run& run, const optrnsd_rec& row, bool up_to_first_empty) {
  PrintDPSTransportDetails(run, row);
  print_product_type_qty(run, row, up_to_first_empty);
}

}  // namespace

void print_order_transport(note_run& run) {
  if (!UsingDA0746And0820()) return;
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", run.order_no.c_str(), "");
  optrnsd_rec row;
  if (read_transport(key, &row)) print_transport(run, row, true);
}

void print_line_transport(note_run& run) {
  if (!UsingDA0746And0820() || !planned_per_line(run)) return;
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
  // The transport-load order has read the line's row to choose the line.
  if (run.line_plan_read && std::strncmp(run.line_plan.key, key, 14) == 0) {
    print_transport(run, run.line_plan, false);
    return;
  }
  optrnsd_rec row;
  if (read_transport(key, &row)) print_transport(run, row, false);
}

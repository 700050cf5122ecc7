// The print of a trial kitting level: the assembly's header and the
// component rows shown on the screen (only the short ones with
// "shortages_only").
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/trial_kit_run.h"

namespace {

// The print's names of the fields whose screen names differ.
const std::map<std::string, std::string> print_names = {
    {"line_units", "unit"}, {"line_desc", "detail_description"}, {"expiry_date", "super_date"}};

// Drops the end blanks of a fixed-width field. The cut is one past the last non-blank, so "AB  "
// finds index 1 and keeps 2 characters; an all-blank or empty field finds npos, and npos + 1 wraps
// to 0, giving an empty string.
std::string trial_kit_print_text(const char* field, std::size_t width) {
  std::string value = trial_kit_text(field, width);
  return value.substr(0, value.find_last_not_of(' ') + 1);
}

void print_header(const bmassh_rec& header, double quantity, long run_day) {
  // Refreshes the shared date and time texts that the "date" and "time" values below point at, so
  // it runs before the block is built.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  char amount[40], day[12] = {}, reject[16];
  // The decimals come from the assembly's own digit: 12.5 with '2' prints as "12.50", padded on
  // the right to 20 characters. A field that is no digit gives 0 decimals.
  std::snprintf(amount, sizeof amount, "%-20.*f", trial_kit_digit(header.qty_decimals[0]), quantity);
  // A run day of 0 leaves the text empty, as the buffer starts zeroed.
  if (run_day != 0) datconv(day, run_day);
  std::snprintf(reject, sizeof reject, "%-6.2f", header.reject_percentage);
  // The assembly key holds the warehouse in its first 2 characters and the code in the next 20.
  // Each text gets a named string because the values below keep only pointers, which must stay
  // good until print_block has run.
  const std::string warehouse = trial_kit_print_text(header.assembly_key, 2), code = trial_kit_print_text(header.assembly_key + 2, 20),
                    description = trial_kit_print_text(header.description, 41), alpha = trial_kit_print_text(header.alpha_code, 11),
                    units = trial_kit_print_text(header.units, 11), phantom = trial_kit_print_text(header.phantom, 1),
                    drawing = trial_kit_print_text(header.drawing_number, 21), revision = trial_kit_print_text(header.revision_number, 5),
                    revised = trial_kit_print_text(header.revision_date, 9), dwg2 = trial_kit_print_text(header.dwg2, 21),
                    rev2 = trial_kit_print_text(header.rev2, 5), sec_ref = trial_kit_print_text(header.sec_ref, 11),
                    sec_class = trial_kit_print_text(header.sec_class, 1);
  std::vector<std::string> instructions;
  // Filled completely before any c_str() is taken: a later push_back could move the strings and
  // leave the pointers dangling.
  for (const auto& line : header.instructions) instructions.push_back(trial_kit_print_text(line, 31));
  std::vector<PrintValue> values = {
      {"date", 0, Getsysdate()},       {"time", 0, Getsystime()},          {"warehouse", 0, warehouse.c_str()},
      {"assembly_code", 0, code.c_str()}, {"assy_quantity", 0, amount},    {"runtime_date", 0, day},
      {"description", 0, description.c_str()}, {"alpha_code", 0, alpha.c_str()}, {"units", 0, units.c_str()},
      {"phantom", 0, phantom.c_str()}, {"drawing_number", 0, drawing.c_str()},
      {"revision_number", 0, revision.c_str()}, {"revision_date", 0, revised.c_str()}, {"reject", 0, reject},
      {"dwg2", 0, dwg2.c_str()},       {"rev2", 0, rev2.c_str()},          {"sec_ref", 0, sec_ref.c_str()},
      {"sec_class", 0, sec_class.c_str()}};
  for (int i = 0; i < 4; ++i) values.push_back({"instruction", i + 1, instructions[i].c_str()});
  print_block("header", values);
}

// One detail block a shown row; false when a row's BOM line or stock row
// cannot be read (the print stops there).
bool print_rows(trial_kit_run& run, double quantity) {
  for (const trial_kit_work_rec& row : trial_kit_level_rows(run)) {
    // Tested before the row's tables are read, so a row that is not shown can't stop the print
    // with a failed read.
    if (!trial_kit_row_counts(run, row, quantity)) continue;
    trial_kit_fields fields;
    if (trial_kit_row_fields(run, trial_kit_text(row.line_key, 33), quantity, &fields) != 0) return false;
    std::vector<PrintValue> values;
    for (const auto& [name, value] : fields) {
      // The sequence number has no place in the print. Other names go through print_names:
      // "line_units" prints as "unit", while "stage" is not in the map and keeps its name.
      if (name == "seq_number") continue;
      const auto renamed = print_names.find(name);
      // These pointers lead into fields and print_names, both of which outlive the print_block
      // call.
      values.push_back({renamed == print_names.end() ? name.c_str() : renamed->second.c_str(), 0, value.c_str()});
    }
    print_block("detail", values);
  }
  return true;
}

}  // namespace

void trial_kit_print(trial_kit_run& run, const std::string& assembly, double quantity, long run_day) {
  bmassh_rec header{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", assembly.c_str());
  // The header is read before the spool is opened, so a failed read returns with nothing to close.
  if (ARead(run.headers, readmode::exact, key, 1, lockflag::none, &header, sizeof header) < 0) return;
  FILE* spool = nullptr;
  int number = 0;
  if (spoolopn(2, getprog(), &spool, &number, "") != 0) return;
  useprint("print_form", spool);
  popup(fmsg("printing_in_progress", 0), nullptr);
  print_header(header, quantity, run_day);
  // When a row stops the print early, the steps below still run, so the form, the popup and the
  // spool are closed either way.
  print_rows(run, quantity);
  endprint("print_form");
  popdown();
  spoolcl(spool, number);
}

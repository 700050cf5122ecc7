// The trial kitting enquiry's header and component rows on its forms.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/trial_kit_run.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Reads one row by its full key on key 1. A handle below 0, the value of a table not opened, takes
// the error status without a read. Statuses of zero and above come back as 0, so callers can treat
// any non-zero result as a failure.
int trial_kit_show_read_exact(int handle, const std::string& key, void* row, int length) {
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  const int status = handle >= 0 ? ARead(handle, readmode::exact, buffer, 1, lockflag::none, row, length)
                                 : dbstatus::error;
  return status < 0 ? status : 0;
}

// Left-aligned and padded to 20 characters: 2.5 with 2 decimals gives "2.50" and 16 blanks.
std::string number(double value, int decimals) {
  char text[40];
  std::snprintf(text, sizeof text, "%-20.*f", decimals, value);
  return text;
}

// At least 6 characters wide with two decimals: 5 gives "5.00" and two blanks.
std::string percent(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%-6.2f", value);
  return text;
}

// Takes exactly six characters, so the field needs no end zero. Both 0 (also what blanks convert
// to) and 999999 mean that there is no date to show, and give an empty text.
std::string expiry_text(const char* six) {
  const long day = std::atol(std::string(six, 6).c_str());
  if (day == 999999 || day == 0) return "";
  char text[9] = {};
  return datconv(text, day);
}

}  // namespace

int trial_kit_header_show(trial_kit_run& run, const char* form, const std::string& assembly, int level,
                          bmassh_rec* header_out) {
  bmassh_rec header{};
  // A failed read returns before the form or *header_out is touched.
  if (const int status = trial_kit_show_read_exact(run.headers, assembly, &header, sizeof header)) return status;
  if (header_out) *header_out = header;
  clearsub(form, "main_description");
  char level_text[16];
  // With plain_levels at 1, level 1 shows as "1" and level 2 as "*2*".
  std::snprintf(level_text, sizeof level_text, level > run.plain_levels ? "*%d*" : "%d", level);
  const std::string warehouse = trial_kit_text(header.assembly_key, 2);
  const std::string code = trial_kit_text(header.assembly_key + 2, 20);
  // The temporary strings behind these c_str() pointers last until the end of the whole call, and
  // no longer. The final 0 ends the list of name and value pairs.
  putfield(form, "warehouse", warehouse.c_str(), "assembly", code.c_str(), "main_description",
           trial_kit_text(header.description, 41).c_str(), "alpha_code", trial_kit_text(header.alpha_code, 11).c_str(),
           "units", trial_kit_text(header.units, 11).c_str(), "phantom_indicator",
           trial_kit_text(header.phantom, 1).c_str(), "drawing_number",
           trial_kit_text(header.drawing_number, 21).c_str(), "revision_number",
           trial_kit_text(header.revision_number, 5).c_str(), "revision_date",
           trial_kit_text(header.revision_date, 9).c_str(), "reject", percent(header.reject_percentage).c_str(),
           "level", level_text, "dwg2", trial_kit_text(header.dwg2, 21).c_str(), "rev2",
           trial_kit_text(header.rev2, 5).c_str(), "sec_ref", trial_kit_text(header.sec_ref, 11).c_str(),
           "sec_class", trial_kit_text(header.sec_class, 1).c_str(), 0);
  for (int i = 0; i < 4; ++i)
    putarray(form, "instruction", i + 1, trial_kit_text(header.instructions[i], 31).c_str(), 0);
  return 0;
}

int trial_kit_row_fields(trial_kit_run& run, const std::string& line_key, double quantity,
                         trial_kit_fields* fields) {
  bmassd_rec line{};
  // The BOM line is read first because its component is the key for the work row and the stock
  // row.
  if (const int status = trial_kit_show_read_exact(run.lines, line_key, &line, sizeof line)) return status;
  const std::string component = trial_kit_text(line.component, 22);
  trial_kit_work_rec row{};
  // The key uses run.level, so the level counter must stand on the level being shown; a component
  // without a work row there fails the call.
  if (const int status = trial_kit_show_read_exact(run.work, trial_kit_work_key(run.level, component), &row, sizeof row))
    return status;
  stock_rec stock{};
  if (const int status = trial_kit_show_read_exact(run.stock, component, &stock, sizeof stock)) return status;
  bmassh_rec sub{};
  std::string mark;
  // The bulk mark wins over the sub-assembly mark. Otherwise the component's own header is looked
  // up, and here a failed read is no error: the mark just stays empty.
  if (stock.bulk_issue[0] == 'y')
    mark = fmsg("bulk_issue", 0);
  else if (trial_kit_show_read_exact(run.headers, component, &sub, sizeof sub) == 0)
    mark = fmsg("sub_assembly", 0);
  // Has to come before the decimals, unit and quantity are taken from the line, since the
  // conversion changes the line in memory.
  if (run.multi_unit) trial_kit_line_units(run, &line);
  const int decimals = trial_kit_digit(line.qty_decimals[0]);
  // Required, free and short quantities are worked out from the work row, while "quantity" above
  // them is the figure of this one BOM line. All are shown with the line's decimals.
  const trial_kit_figures f = trial_kit_row_figures(run, row, quantity);
  char delivery[10] = {};
  // Copies at most eight characters, so the field needs no end zero.
  std::snprintf(delivery, sizeof delivery, "%.8s", stock.delivery_date);
  *fields = {{"seq_number", trial_kit_text(line.sequence, 3)},
             {"ref_number", trial_kit_text(line.reference, 4)},
             {"warehouse_code", component.substr(0, 2)},
             {"product_code", component.substr(2)},
             {"quantity", number(line.qty_per_bundle, decimals)},
             {"line_units", trial_kit_text(line.unit, 11)},
             {"line_desc", trial_kit_text(line.description, 41)},
             {"stage", trial_kit_text(line.stage, 12)},
             {"scrap", percent(line.scrap_percentage)},
             {"expiry_date", expiry_text(line.effective_date)},
             {"reqd_qty", number(f.required, decimals)},
             {"phy_qty", number(row.physical, decimals)},
             {"all_qty", number(row.allocated, decimals)},
             {"free_qty", number(f.free, decimals)},
             {"short_qty", number(f.shortage, decimals)}};
  // The percentage is added only when both settings are on. A line with none still gets the field,
  // with an empty text.
  if (UsingDA0326() && SysKeyYes("WOALTFORM", "00")) {
    char text[32] = "";
    if (line.percentage != 0) std::snprintf(text, sizeof text, "%-20.5f", line.percentage);
    fields->push_back({"percentage", text});
  }
  fields->insert(fields->end(), {{"line_mark", mark},
                                 {"order_date", delivery},
                                 {"order_qty", number(stock.on_order_qty, decimals)},
                                 {"st_rev", trial_kit_text(line.revision, 6)},
                                 {"st_issno", trial_kit_text(line.issue_number, 6)}});
  // The same test as in expiry_text, so "super_stat" is filled for the lines whose date is shown:
  // it gets the first three characters of the message, or an empty text.
  const long expiry = std::atol(std::string(line.effective_date, 6).c_str());
  fields->push_back({"super_stat", expiry != 999999 && expiry != 0 ? std::string(fmsg("sup_ind", 0)).substr(0, 3)
                                                                   : std::string()});
  return 0;
}

// All the texts are gathered before the first is shown, so a failed read leaves the array row as
// it was instead of half filled.
int trial_kit_row_show(trial_kit_run& run, const char* form, const std::string& line_key, int array_row,
                       double quantity) {
  trial_kit_fields fields;
  if (const int status = trial_kit_row_fields(run, line_key, quantity, &fields)) return status;
  for (const auto& [name, value] : fields) putarray(form, name.c_str(), array_row, value.c_str(), 0);
  *Geterrcode() = 0;
  return 0;
}

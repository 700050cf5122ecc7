// The component lines of a works order created from MRP: the bill exploded
// through phantom sub-assemblies, component stock allocated, and the
// assembly's on-order raised.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/common/units/unit_conversion.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/mrp/alternatives/alternative_search.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/bmmat_table.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/calendar/working_calendar.h"
#include "src/mrp/works_orders/bom_explosion.h"
#include "src/mrp/works_orders/detail_texts.h"
#include "src/mrp/works_orders/lead_time_offset.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/works_orders/wo_cost_lines.h"
#include "src/mrp/works_orders/wo_create_run.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "src/stock/stock_row_wait.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/stock/updates/allocation_totals.h"
#include "src/stock/updates/pending_stock_updates.h"

namespace {

constexpr int kWoBillKey = 22;     // warehouse and assembly
constexpr int kWoBillLine = 26;    // with the line number
constexpr char kWoOpenEnded[] = "999999";

// The bill line row at or after the key (exact first, then the next); false
// at the end or on another bill. A storage failure in *status.
bool wo_bill_read(int handle, char* key, bool from_key, bmassd_rec* line, const std::string& bill, int* status) {
  *status = 0;
  int read = from_key ? ARead(handle, readmode::exact, key, 1, lockflag::none, line, sizeof *line) : -2;
  if (read == -2) read = ARead(handle, readmode::next, key, 1, lockflag::none, line, sizeof *line);
  if (read < 0) {
    if (!dbstatus::no_row(read)) *status = read;
    return false;
  }
  return std::memcmp(line->bundle_key, bill.data(), kWoBillKey) == 0;
}

// The component of a bill line as a blank-padded 22-character key.
std::string wo_component_key(const bmassd_rec& bill_line) {
  char key[kWoBillKey + 1];
  std::snprintf(key, sizeof key, "%-22.22s", bill_line.component);
  return key;
}

int wo_line_decimals(const wo_create_settings& settings, char digit) {
  return digit >= '0' && digit <= '9' ? digit - '0' : settings.qty_decimals;
}

int wo_stock_decimals(const wo_create_settings& settings, const stock_rec& stock) {
  return wo_line_decimals(settings, stock.qty_decimals[0]);
}

// The unit cost and its three elements of a stock or material line, and the
// line's code. A material table that cannot be read fails the line (a
// material not on file costs nothing).
int wo_line_costs(wo_create_run& run, const bmassd_rec& bill_line, const stock_rec* stock, bmwod_rec& line) {
  double cost = 0, elements[3] = {0, 0, 0};
  if (bill_line.component_type[0] == 'P' && stock) {
    double group[kCostGroup];
    wod_cost_from_stock(run.settings.cost_type, *stock, group);
    cost = group[0];
    for (int i = 0; i < 3; ++i) elements[i] = group[i + 1];
    wo_copy(&line, 96, stock, 344, 10);
  } else if (bill_line.component_type[0] == 'S') {
    bmmat_rec material{};
    char key[121];
    std::snprintf(key, sizeof key, "%-20.20s", bill_line.component + 2);
    const int read =
        ARead(run.material.handle(), readmode::exact, key, 1, lockflag::none, &material, sizeof material);
    if (read < 0 && !dbstatus::no_row(read)) return read;
    if (read >= 0) {
      cost = wo_double(&material, 134);
      for (int i = 0; i < 3; ++i) elements[i] = wo_double(&material, 312 + 8 * i);
    }
  }
  const int cost_at[] = {192, 296, 328};
  for (int at : cost_at) {
    wo_set_double(&line, at, cost);
    for (int i = 0; i < 3; ++i) wo_set_double(&line, at + (at == 192 ? 56 : 8) + 8 * i, elements[i]);
  }
  return 0;
}

// Adds the line's required quantity to the component's works-order
// allocations (rewritten, or passed to the pending list in master mode).
int wo_allocate(wo_create_run& run, stock_rec& stock, bmwod_rec& line) {
  const int decimals = wo_stock_decimals(run.settings, stock);
  auto field = WorksOrderAllocField(&stock);
  const double before = *field;
  const double required = vemoround(line.quantity_required, decimals, 0);
  *field = vemoround(before + required, decimals, 0);
  line.quantity_allocated = required;
  if (AllocDiagOn()) AllocDiagLog(&stock, "mrwocr", run.program, 1, 0, before, required);
  if (run.settings.master) {
    AddStockOrderUpdate(&stock, required, 0, 0, decimals);
    return 0;
  }
  const int status = ARewrite(run.stock.handle(), &stock, sizeof stock, 0);
  return status < 0 ? status : 0;
}

struct wo_explosion {
  std::string bill;   // the 22-character key of the bill exploded
  double quantity;    // assemblies of this bill wanted
  long need_day;      // of this bill's components
  bool phantom;       // inside a phantom: no line offsets
  double lead_time;   // the default of line lead times
  long handed_day;    // the day the bill itself is wanted, before its own lead time
  bool alternative_lines = false;  // a phantom's superseding bill, in bmaltd.m
};

// The table of the bill's lines: the order's bill table, or for a phantom's
// superseding bill the alternative bill lines (opened when first needed).
int wo_bill_lines(wo_create_run& run, const wo_explosion& bill) {
  if (!bill.alternative_lines || run.alternative_bill) return run.bill.handle();
  if (run.alternative_lines.handle() < 0) {
    const std::string path = std::string(FilePrefix(bmaltd_file)) + FileName(bmaltd_file);
    int handle = -1;
    if (AOpen(path.c_str(), nullptr, 0, &handle, 0, 0) < 0 || handle < 0) return wo_create::cannot_open_bill;
    run.alternative_lines = TableHandle(handle);
  }
  return run.alternative_lines.handle();
}

// With a bill supersession mode the phantom's superseding bill in force on
// the supersession day, when it is a phantom too, is taken without asking:
// its key, and the order's bill kind becomes "L". Empty when the phantom's
// own bill stands.
std::string wo_phantom_superseding(wo_create_run& run, const std::string& phantom) {
  if (run.bom_supersession <= 0) return "";
  bmassh_rec header{};
  bom_alt_xref_rec xref{};
  if (bom_superseding_find(phantom.c_str(), &header, &xref, run.supersession_day) != 1 || header.phantom[0] != 'Y')
    return "";
  run.superseded = true;
  run.bom_kind = 'L';
  char key[kWoBillKey + 1];
  std::snprintf(key, sizeof key, "%-22.22s", std::string(xref.alternative_key, kWoBillKey).c_str());
  return key;
}

int wo_explode(wo_create_run& run, const wo_explosion& bill, int* line_counter);

// A component that is itself a phantom: its own components take its place.
int wo_phantom_explode(wo_create_run& run, const bmassd_rec& bill_line, double quantity, long need_day,
                       int* line_counter) {
  double lead = 0;
  if (run.settings.stock_installed) {
    stock_rec phantom_stock{};
    char key[121];
    std::snprintf(key, sizeof key, "%s", wo_component_key(bill_line).c_str());
    const int status =
        ARead(run.stock.handle(), readmode::exact, key, 1, lockflag::none, &phantom_stock, sizeof phantom_stock);
    if (status < 0 && !dbstatus::no_row(status)) return status;
    if (status >= 0) lead = wo_double(&phantom_stock, 706);
  }
  wo_explosion phantom{wo_component_key(bill_line), quantity,
                       wo_days_back(run.settings, need_day, static_cast<long>(lead)), true, lead, need_day};
  const std::string superseding = wo_phantom_superseding(run, phantom.bill);
  if (!superseding.empty()) {
    phantom.bill = superseding;
    phantom.alternative_lines = true;
  }
  return wo_explode(run, phantom, line_counter);
}

std::string wo_trimmed(const char* text, std::size_t width) {
  std::string value(text, strnlen(text, width));
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

// Shown to an operator; an unattended run never waits on a pop-up. Inside
// a transaction the note is told once it is over: no pop-up waits while its
// rows are held.
void wo_note(const wo_create_run& run, const char* key, const std::string& text) {
  if (run.wait_mode == 0) return;
  tell_after_transaction_list(key, {text});
}

// The bill line's quantity per assembly in the stock unit of its component
// ("BMMULTUNIT"): the line then takes the stock unit, its decimals and the
// weight per new unit; its own unit is kept in *own_unit. A unit not found
// is shown and leaves the line as it is.
void wo_convert_line_units(const wo_create_run& run, const stock_rec& stock, bmassd_rec& line,
                           std::string* own_unit) {
  const std::string line_unit = wo_trimmed(line.unit, 10), stock_unit = wo_trimmed(stock.unit, 6);
  if (line_unit == stock_unit) return;
  if (stock_unit.empty()) return wo_note(run, "st_rec_no_units", wo_component_key(line));
  unit_rec from{}, to{};
  if (!unit_lookup(line_unit.c_str(), &from, nullptr, nullptr, nullptr, nullptr))
    return wo_note(run, "com_unit_not_found", line_unit);
  if (!unit_lookup(stock_unit.c_str(), &to, nullptr, nullptr, nullptr, nullptr))
    return wo_note(run, "stock_unit_not_found", stock_unit);
  char decimals[2] = {static_cast<char>('0' + wo_stock_decimals(run.settings, stock) % 10), '\0'};
  unit_conv_rec conversion{};
  double converted = 0;
  if (!convert_qty_units(&from, &to, from.no_of_decs, decimals, "", line.qty_per_bundle, &conversion,
                         wo_component_key(line).c_str(), run.wait_mode == 0 ? 99 : -1, &converted, 0))
    return;
  char unit[9];
  std::snprintf(unit, sizeof unit, "%-8.8s", line_unit.c_str());
  *own_unit = unit;
  const double weight = wo_double(&line, 200);
  if (converted != 0)
    wo_set_double(&line, 200, vemoround(weight * line.qty_per_bundle / converted, run.settings.weight_decimals, 0));
  std::snprintf(line.unit, sizeof line.unit, "%-11.11s", stock_unit.c_str());
  line.qty_decimals[0] = decimals[0];
  line.qty_per_bundle = converted;
}

// The order's "M" cost line of a component line: the line's cost in its
// four parts, its quantity per made unit.
int wo_cost_line_of(wo_create_run& run, const bmassd_rec& bill_line, const wo_explosion& bill,
                    const stock_rec* stock, int number) {
  double group[kCostGroup] = {0, 0, 0, 0};
  if (bill_line.component_type[0] == 'P' && stock) {
    line_cost_from_stock(run.settings.cost_type, *stock, group);
  } else if (bill_line.component_type[0] == 'S') {
    bmmat_rec material{};
    char key[121];
    std::snprintf(key, sizeof key, "%-20.20s", bill_line.component + 2);
    const int read =
        ARead(run.material.handle(), readmode::exact, key, 1, lockflag::none, &material, sizeof material);
    if (read < 0 && !dbstatus::no_row(read)) return read;
    if (read >= 0) line_cost_from_material(material, group);
  }
  const double ordered = wo_double(&run.header, wo_header_at::quantity_required);
  const double multiplier = ordered > 0 ? bill.quantity / ordered : 0;
  const int status =
      wo_cost_line_add(run.cost_lines.handle(), 'M', run.header.order_number, bill_line, group, number, multiplier);
  return status < 0 ? status : 0;
}

// Writes one component line (and its allocation) from the bill line.
int wo_write_line(wo_create_run& run, const bmassd_rec& bill_line, const wo_explosion& bill, long line_day,
                  stock_rec* stock, const std::string& own_unit, int* line_counter) {
  bmwod_rec line;
  bmwod_init(&line);
  line.line_type = bill_line.component_type[0];
  std::memcpy(wo_at(&line, 18), wo_component_key(bill_line).data(), kWoBillKey);
  wo_copy(&line, 42, &bill_line, 72, 40);
  wo_copy(&line, 84, &bill_line, 58, 10);
  wo_copy(&line, 108, &bill_line, 114, 3);
  wo_copy(&line, 112, &bill_line, 118, 4);
  datconv(wo_at(&line, 118), line_day < 1 ? 1 : line_day);
  *wo_at(&line, 128) = bill_line.qty_decimals[0];
  *wo_at(&line, 130) = '\0';
  wo_copy(&line, 132, &bill_line, 134, 4);
  wo_copy(&line, 138, &bill_line, 140, 4);
  std::memset(wo_at(&line, 171), ' ', 4);
  const double per = bill_line.qty_per_bundle;
  line.quantity_required = vemoround(per * bill.quantity, wo_line_decimals(run.settings, bill_line.qty_decimals[0]), 0);
  wo_set_double(&line, 200, per);
  wo_set_double(&line, 208, bill_line.scrap_percentage);
  wo_set_double(&line, 272, wo_double(&bill_line, 200));
  wo_set_double(&line, 280, bill_line.percentage);
  wo_set_double(&line, 360, per);
  wo_set_double(&line, 368, per);
  const int costed = wo_line_costs(run, bill_line, stock, line);
  if (costed < 0) {
    if (stock && !run.settings.master) dbi_unlock(run.stock.handle(), 0);
    return costed;
  }
  if (!own_unit.empty()) std::memcpy(wo_at(&line, 400), own_unit.data(), 8);

  if (stock && bill_line.component_type[0] == 'P' && *wo_at(&run.header, wo_header_at::stock_flag) != 'Y' &&
      stock->bulk_issue[0] != 'Y' && stock->bulk_issue[0] != 'y') {
    const int status = wo_allocate(run, *stock, line);
    if (status < 0) return status;
  }
  if (stock && !run.settings.master) dbi_unlock(run.stock.handle(), 0);

  ++*line_counter;
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s%03u0", run.header.order_number,
                static_cast<unsigned>(*line_counter) % 1000u);
  std::memcpy(&line, key, 14);
  if (*Get_bkgflag() == 0) putfield("tickover", "detail", key, 0);
  const int sequence = wo_int(&run.header, wo_header_at::line_sequence);
  wo_set_int(&line, 408, sequence);
  wo_set_int(&run.header, wo_header_at::line_sequence, sequence + 1);
  const int written = AWrite(run.lines.handle(), &line, sizeof line, 0);
  if (written < 0) return written;
  if (run.settings.circuit_refs && line.line_type != 'C') {
    char from[32], to[32];
    std::snprintf(from, sizeof from, "%-22.22s%06d", bill.bill.c_str(), wo_int(&bill_line, 264) % 1000000);
    std::snprintf(to, sizeof to, "%-10.10s%06d", run.header.order_number, sequence % 1000000);
    const int copied = copy_circuit_refs(run.bill_refs.handle(), 'C', from, run.line_refs.handle(), 'D', to);
    if (copied == 0) return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
  }
  return run.cost_lines.handle() >= 0 ? wo_cost_line_of(run, bill_line, bill, stock, *line_counter) : 0;
}

// One bill line that is valid on the day: a phantom explodes in place,
// anything else becomes a line.
int wo_take_line(wo_create_run& run, const bmassd_rec& bom_line, const wo_explosion& bill, int* line_counter) {
  bmassd_rec bill_line = bom_line;
  // Inside a phantom the lines take the phantom's need day (no line offsets).
  const int offset =
      lead_time_offset_days(run.settings.line_lead_times, bill_line.stage, static_cast<int>(bill.lead_time));
  const long line_day = bill.phantom ? bill.need_day : wo_days_back(run.settings, bill.need_day, offset);
  stock_rec stock{};
  bool have_stock = false;
  if (bill_line.component_type[0] == 'P' && run.settings.stock_installed) {
    const int status = wo_read_stock_locked(run, bill_line.component, &stock);
    if (status == -8) return wo_create::stock_locked;
    if (status < 0 && !dbstatus::no_row(status)) return status;
    have_stock = status >= 0;
  }
  std::string own_unit;
  if (have_stock && run.settings.multi_unit) wo_convert_line_units(run, stock, bill_line, &own_unit);
  bmassh_rec component{};
  const int found = wo_read_assembly(run, bill_line.component, &component);
  if (found < 0) return found;
  if (found == 1 && component.phantom[0] == 'Y') {
    if (have_stock && !run.settings.master) dbi_unlock(run.stock.handle(), 0);
    if (bill.phantom && run.phantom_level >= run.settings.levels) {
      wo_note(run, "maxlevels_exceeded", wo_component_key(bill_line));
      return 0;
    }
    // A nested phantom is wanted by the day this phantom was handed less
    // its line's lead time (this phantom's own by default), so that lead
    // time counts once; the lines after it keep this bill's need day.
    const long phantom_day = bill.phantom ? wo_days_back(run.settings, bill.handed_day, offset) : line_day;
    const int level = run.phantom_level;
    run.phantom_level = bill.phantom ? level + 1 : 1;
    const int status =
        wo_phantom_explode(run, bill_line, bill_line.qty_per_bundle * bill.quantity, phantom_day, line_counter);
    run.phantom_level = level;
    return status;
  }
  return wo_write_line(run, bill_line, bill, line_day, have_stock ? &stock : nullptr, own_unit, line_counter);
}

int wo_explode(wo_create_run& run, const wo_explosion& bill, int* line_counter) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", bill.bill.c_str());
  bmassd_rec line{};
  std::string handled;   // the line (26 characters) taken or skipped last
  std::string pending;   // a line none of whose versions so far is valid
  int status = 0;
  bool from_key = true;  // the first read positions on the bill's key
  const int lines = wo_bill_lines(run, bill);
  if (lines < 0) return lines;
  while (wo_bill_read(lines, key, from_key, &line, bill.bill, &status)) {
    from_key = false;
    const std::string prefix(line.bundle_key, kWoBillLine);
    if (prefix == handled) continue;
    if (!pending.empty() && pending != prefix) return wo_create::no_valid_line;
    if (line.alternative[0] != '0') {
      handled = prefix;
      continue;
    }
    const std::string valid_to(line.effective_date, 6);
    if (valid_to != kWoOpenEnded && std::atol(valid_to.c_str()) < bill.need_day) {
      pending = prefix;
      continue;
    }
    pending.clear();
    handled = prefix;
    // Line numbers have three digits: the order's lines stop at the most,
    // the rest of its bill left out and the operator told once.
    if (*line_counter >= wo_line_number_most) {
      if (run.wait_mode != 0)
        tell_after_transaction_list("no_more_room", {trimmed_right(field_text(run.header.order_number, 10))}, nullptr, true);
      return 0;
    }
    const int taken = wo_take_line(run, line, bill, line_counter);
    if (taken < 0) return taken;
    // A phantom's explosion moved the table: reading the line just taken
    // again puts the next read after it.
    bmassd_rec again;
    const int again_status = ARead(lines, readmode::exact, key, 1, lockflag::none, &again, sizeof again);
    if (again_status < 0) return again_status;
  }
  if (status < 0) return status;
  return pending.empty() ? 0 : wo_create::no_valid_line;
}

}  // namespace

long wo_days_back(const wo_create_settings& settings, long day, long days) {
  if (!settings.calendar_days) return day - days;
  return calendar_days_back('M', &day, days, true, settings.calendar_dir.c_str());
}

int wo_read_assembly(wo_create_run& run, const char* key, bmassh_rec* header) {
  int handle = -1;
  if (AOpen(run.assembly_header_path.c_str(), nullptr, 0, &handle, 0, 0) < 0 || handle < 0)
    return wo_create::cannot_open_assembly;
  const TableHandle headers(handle);
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%-22.22s", key);
  const int status = ARead(handle, readmode::exact, buffer, 1, lockflag::none, header, sizeof *header);
  if (status >= 0) return 1;
  return dbstatus::no_row(status) ? 0 : status;
}

int wo_read_stock_locked(wo_create_run& run, const char* key, stock_rec* stock) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%-22.22s", key);
  if (run.settings.master)
    return ARead(run.stock.handle(), readmode::exact, buffer, 1, lockflag::none, stock, sizeof *stock);
  if (*Get_bkgflag() != 0 || !run_attended())
    return stock_row_read_waiting(run.stock.handle(), buffer, stock, "stock_locked", run.wait_mode != 99);
  // An operator's run tells the held row in its progress form and reads
  // again for a bounded while: no pop-up waits for a key while the order's
  // transaction is open.
  const std::string shown = field_text(buffer, kWoBillKey);
  LockWait wait("stock row " + shown);
  for (bool told = false;; told = true) {
    std::snprintf(buffer, sizeof buffer, "%-22.22s", key);
    const int status = ARead(run.stock.handle(), readmode::exact, buffer, 1, lockflag::lock, stock, sizeof *stock);
    if (status == dbstatus::locked && (!told || wait.again())) {
      putfield("tickover", "error", fmsg("stock_locked", shown.c_str(), 0), 0);
      scrflush(1);
      continue;
    }
    if (told) putfield("tickover", "error", "", 0);
    return status;
  }
}

int wo_lines_create(wo_create_run& run, int* line_counter) {
  *line_counter = 0;
  const double lead = wo_double(&run.header, wo_header_at::lead_time);
  char due[9];
  std::snprintf(due, sizeof due, "%.8s", wo_at(&run.header, wo_header_at::due_date));
  const long due_day = datchk(due);
  const wo_explosion assembly{run.bill_lines_key, run.header.quantity_required,
                              wo_days_back(run.settings, due_day, static_cast<long>(lead)), false, lead, due_day};
  const int exploded = wo_explode(run, assembly, line_counter);
  if (*Get_bkgflag() == 0) putfield("tickover", "detail", "", 0);
  if (exploded < 0) return exploded;

  if (!run.settings.stock_installed || *wo_at(&run.header, wo_header_at::stock_flag) == 'Y' ||
      wo_blank(&run.header, 12, 2))
    return 0;
  stock_rec stock{};
  const std::string assembly_key(wo_at(&run.header, 12), kWoBillKey);
  if (wo_read_stock_locked(run, assembly_key.c_str(), &stock) < 0) return wo_create::assembly_stock;
  const int decimals = wo_stock_decimals(run.settings, stock);
  const double before = stock.on_order_qty;
  stock.on_order_qty = vemoround(before + run.header.quantity_required, decimals, 0);
  if (OnOrderDiagOn()) OnOrderDiagLog(&stock, "mrwocr", run.program, 1, 0, before, run.header.quantity_required);
  if (run.settings.master) {
    AddStockOrderUpdate(&stock, 0, run.header.quantity_required, due_day, decimals);
    return 0;
  }
  const long next_due = datchk(stock.delivery_date);
  if (due_day > 0 && (next_due < datchk(Getsysdate()) || next_due > due_day)) datconv(stock.delivery_date, due_day);
  const int status = ARewrite(run.stock.handle(), &stock, sizeof stock, 0);
  dbi_unlock(run.stock.handle(), 0);
  return status < 0 ? status : 0;
}

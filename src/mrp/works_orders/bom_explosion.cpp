// The costing explosion of a bill and the unit conversion of its lines.
#include "src/mrp/works_orders/bom_explosion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/bmassh_table.h"
#include "src/mrp/bmmat_table.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/calendar/working_calendar.h"
#include "src/mrp/works_orders/bill_lines.h"
#include "src/mrp/works_orders/lead_time_offset.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/works_orders/wo_cost_lines.h"
#include "src/mrp/works_orders/wo_create_run.h"

namespace {

// Longer than the 26 characters of wo_bill_line_prefix, which several rows can share, so that
// expl_walk can return to the very row it left.
constexpr int expl_line_key = 33;
constexpr int expl_instance = 2;

// The run's settings, read on first use.
struct expl_settings {
  bool stock_installed = false;
  char cost_type = ' ';
  int value_decimals = 0;
  int qty_decimals = 0;
  int weight_decimals = 0;
  int levels = 1;
  bool line_lead_times = false;
  bool calendar_control = false;
  std::string calendar_dir;
};

// The settings are read once, on the first call, and kept for the life of the process; a later
// change to a system key is not seen here. The levels are held between 1 and 99, so a setting of 0
// still gives one level, and calendar control needs all three of its keys to agree.
const expl_settings& expl_settings_held() {
  static const expl_settings settings = [] {
    expl_settings s;
    s.stock_installed = std::string(SysKeyValue("ST_INSTAL", "10")) == "YES";
    const std::string cost_type = SysKeyValue("STCOSTTYPE", "10");
    s.cost_type = cost_type.empty() ? ' ' : cost_type[0];
    s.value_decimals = SysKeyInt("STVALDEC", "10");
    s.qty_decimals = SysKeyInt("STQTYDEC", "10");
    s.weight_decimals = SysKeyInt("STWEIGHTDP", "10");
    s.levels = std::clamp(SysKeyInt("BMLEVELS", "10"), 1, 99);
    s.line_lead_times = SysKeyYes("BMLEADTIME", "10") != 0;
    s.calendar_control = std::string(SysKeyValue("MR_INSTAL", "10")) == "YES" &&
                         std::string(SysKeyValue("MRVERSION", "10")) == "1" && SysKeyYes("MRCALCTRL", "10") != 0;
    s.calendar_dir = SysKeyValue("MRFILESDD", "10");
    return s;
  }();
  return settings;
}

// Shown to an operator once the transaction it was met in has ended; a
// background run goes on without it.
void expl_note(const char* key, const std::string& text) {
  if (*Get_bkgflag() == 0) tell_after_transaction(key, text.c_str(), 0);
}

long expl_days_back(const expl_settings& settings, long day, long days) {
  return calendar_days_back('M', &day, days, settings.calendar_control, settings.calendar_dir.c_str());
}

// A row by exact key: 1 found, 0 missing, or the storage failure.
int expl_read(int file, const std::string& key_text, void* row, int length) {
  return wo_row_read(FileHandle(file, expl_instance), key_text.c_str(), lockflag::none, row, length);
}

int expl_line_decimals(const expl_settings& settings, const bmassd_rec& line) {
  // The line's own digit wins over "STQTYDEC": '3' gives 3 decimals, a blank gives the setting.
  const char digit = line.qty_decimals[0];
  return digit >= '0' && digit <= '9' ? digit - '0' : settings.qty_decimals;
}

// The line's unit cost group: by the mode's column of a stock row or of a
// service row; zero for a comment or a component not on file.
int expl_line_group(const expl_settings& settings, const bmassd_rec& line, const stock_rec* stock, int mode,
                    double* group) {
  // Clearing first means every early return below, including that for a component without a stock
  // row, leaves a usable group of zeros.
  std::fill(group, group + kCostGroup, 0.0);
  if (stock) {
    if (mode == bmexpl_mode::value)
      wod_cost_from_stock(settings.cost_type, *stock, group);
    else
      line_cost_from_stock(settings.cost_type, *stock, group);
    return 0;
  }
  if (line.component_type[0] != 'S') return 0;
  bmmat_rec material{};
  // The service row is keyed by the component without its first two characters, the warehouse part
  // of the 22-character key.
  const int found = expl_read(bmmat_file, field_text(line.component + 2, 20), &material, sizeof material);
  if (found < 0) return found;
  if (found == 1) {
    if (mode == bmexpl_mode::value) {
      group[0] = wo_double(&material, 134);
      // The first cost sits apart at 134, while the others are consecutive doubles: group[1] from
      // 312, group[2] from 320 and so on.
      for (int i = 1; i < kCostGroup; ++i) group[i] = wo_double(&material, 312 + 8 * (i - 1));
    } else {
      line_cost_from_material(material, group);
    }
  }
  return 0;
}

// The unit cost group times the required quantity into the total's group,
// each sum rounded to "STVALDEC".
void expl_cost_add(const expl_settings& settings, expl_total& total, const double* group, double required) {
  // Rounding happens at every addition, not once at the end, so the order and number of lines can
  // affect the last decimal. At two decimals, 10.00 plus 0.333 times 3 is held as 11.00 before the
  // next line is added.
  for (int i = 0; i < kCostGroup; ++i)
    total.group[i] = vemoround(total.group[i] + group[i] * required, settings.value_decimals, 0);
}

// What stays the same through all levels of one explosion; multiplier, due day and bill change by
// level and are passed separately. The order is held by reference and the total by pointer, so
// both must outlive the walk, and the nested walks all add to the one total.
struct expl_call {
  const bmwoh_rec& order;
  double quantity;
  expl_total* total;
  int mode;
  std::string ref1, ref2;
  char kind;
};

int expl_value_line(const expl_settings& settings, const expl_call& call, const bmassd_rec& line, double multiplier,
                    const stock_rec* stock) {
  double group[kCostGroup];
  const int status = expl_line_group(settings, line, stock, call.mode, group);
  if (status < 0) return status;
  const int lines = FileHandle(bmwocstln_file, expl_instance);
  const char* order = call.order.order_number;
  int written = 0;
  if (call.mode == bmexpl_mode::cost_lines) {
    // A number of 0 means the order's numbering is used up: the line is left out without an error
    // and the walk carries on.
    const int number = wo_cost_line_next(1, order);
    if (number == 0) return 0;
    // The references decide which letters are written, all under the same number. With neither
    // reference the line goes out as S and A, with only ref1 as M and A, with only ref2 as M and
    // S, and with both as M alone. After a failed write the remaining letters are not tried.
    if (!call.ref1.empty() || !call.ref2.empty())
      written = wo_cost_line_add(lines, 'M', order, line, group, number, multiplier);
    if (written >= 0 && call.ref1.empty()) written = wo_cost_line_add(lines, 'S', order, line, group, number, multiplier);
    if (written >= 0 && call.ref2.empty()) written = wo_cost_line_add(lines, 'A', order, line, group, number, multiplier);
    return written < 0 ? written : 0;
  }
  if (call.mode == bmexpl_mode::second_pass) {
    // The second pass numbers from its own counter, so its A lines do not use up numbers of the
    // first.
    const int number = wo_cost_line_next(2, order);
    if (number == 0) return 0;
    written = wo_cost_line_add(lines, 'A', order, line, group, number, multiplier);
    return written < 0 ? written : 0;
  }
  // The required quantity is rounded to the line's decimals before it is costed, so value and
  // weight are those of the rounded quantity. A multiplier of 2, 1.5 per assembly and an order of
  // 10 require 30.
  const double required = vemoround(multiplier * line.qty_per_bundle * call.quantity, expl_line_decimals(settings, line), 0);
  expl_total& total = *call.total;
  expl_cost_add(settings, total, group, required);
  // The value takes only the first cost of the group, while the group totals above take every one.
  total.value = vemoround(total.value + group[0] * required, settings.value_decimals, 0);
  total.weight = vemoround(total.weight + wo_double(&line, 200) * required, settings.weight_decimals, 0);
  ++total.lines;
  return 0;
}

// Declared ahead because the walk and the phantom step call each other.
int expl_walk(const expl_settings& settings, const expl_call& call, const std::string& bill, double multiplier,
              long due_day, bool alternative);

// A phantom component's own lines in its place, as deep as "BMLEVELS". It
// is due on the day handed to its bill less its line's lead time (the
// bill's own lead time by default), counted once.
int expl_phantom(const expl_settings& settings, const expl_call& call, const bmassd_rec& line, double multiplier,
                 long due_day, long lead_days) {
  // The depth is kept in the total, so a total must be given in every mode once a bill holds a
  // phantom, even when only cost lines are written.
  expl_total& total = *call.total;
  // This limit is also what ends a phantom bill that contains itself. At the limit the phantom
  // adds nothing, a note is given, and the rest of the bill is still walked.
  if (total.level >= settings.levels) {
    expl_note("maxlevels_exceeded", trimmed_right(wo_bill_key(line.component)));
    return 0;
  }
  ++total.level;
  const int offset = lead_time_offset_days(settings.line_lead_times, line.stage, static_cast<int>(lead_days));
  // The quantity per assembly is multiplied in level by level: a phantom used 3 times in a bill
  // walked with multiplier 2 has its lines walked with 6. The nested walk reads the standard bill
  // tables even when the outer bill is an alternative.
  const int status = expl_walk(settings, call, wo_bill_key(line.component), multiplier * line.qty_per_bundle,
                               expl_days_back(settings, due_day, offset), false);
  --total.level;
  return status;
}

int expl_walk(const expl_settings& settings, const expl_call& call, const std::string& bill, double multiplier,
              long due_day, bool alternative) {
  // The day the lines are needed: the bill's own lead time before the due day.
  double lead = 0;
  // A bill key with a blank warehouse has no stock row to look up and keeps a lead time of 0, as
  // does a bill not found in stock.
  if (settings.stock_installed && !blank(bill.c_str(), 2)) {
    stock_rec stock{};
    const int found = expl_read(stock_file, bill, &stock, sizeof stock);
    if (found < 0) return found;
    if (found == 1) lead = wo_double(&stock, 706);
  }
  const long needed = expl_days_back(settings, due_day, static_cast<long>(lead));
  const int lines = FileHandle(alternative ? bmaltd_file : bmassd_file, expl_instance);
  char key[121] = {};
  // Only the bill's 22 characters are set and the rest stays zero, so the first read, exact and
  // then next, lands on the bill's first line.
  std::memcpy(key, bill.data(), wo_bill_key_length);
  bmassd_rec line;
  std::string last;
  int status = 0;
  // The loop ends both at the end of the bill and on a storage failure; status, set by each call,
  // is 0 for the one and negative for the other, and is what the walk returns.
  for (bool first = true; wo_bill_line_next(lines, key, first, bill, &line, &status); first = false) {
    const std::string position(line.bundle_key, wo_bill_line_prefix);
    // Rows sharing a line number and sub-position are versions of one line. Once one has been used
    // the later ones are skipped, and so are rows whose alternative is not '0'.
    if (position == last || line.alternative[0] != '0') continue;
    last = position;
    // Versions dated before the day needed are passed over, and the first dated on or after it is
    // taken. With needed at 500 and versions 000400, 000600 and 999999, the second is used and the
    // third is then skipped as the same position. 999999 never runs out.
    while (std::memcmp(line.effective_date, wo_bill_open_ended, 6) != 0 &&
           std::atol(std::string(line.effective_date, 6).c_str()) < needed) {
      // Leaving the position or the bill without a version that still holds stops the whole walk
      // with no_valid_line; a storage failure is passed on as itself.
      if (!wo_bill_line_next(lines, key, false, bill, &line, &status) ||
          std::memcmp(line.bundle_key, position.data(), wo_bill_line_prefix) != 0)
        return status < 0 ? status : wo_create::no_valid_line;
    }
    stock_rec stock{};
    bool have_stock = false;
    if (line.component_type[0] == 'P' && settings.stock_installed) {
      const int found = expl_read(stock_file, wo_bill_key(line.component), &stock, sizeof stock);
      if (found < 0) return found;
      // A missing stock row is not an error: the operator is told, and the line is still handled,
      // with a cost group of zeros.
      if (found == 0) expl_note("stock_not_found", trimmed_right(wo_bill_key(line.component)));
      have_stock = found == 1;
      // Conversion has to come before the phantom test and the costing, since both multiply by the
      // line's quantity, and the stock costs are applied per stock unit.
      if (have_stock) bom_line_unit_convert(&line, stock);
    }
    bmassh_rec header{};
    const int found =
        expl_read(alternative ? bmalth_file : bmassh_file, wo_bill_key(line.component), &header, sizeof header);
    if (found < 0) return found;
    // Only a phantom is opened up. A component that has a bill of its own but is not a phantom is
    // costed as a single line.
    if (found == 1 && header.phantom[0] == 'Y') {
      char saved[expl_line_key + 1];
      std::memcpy(saved, line.bundle_key, expl_line_key);
      saved[expl_line_key] = '\0';
      // The phantom gets the bill's due day, not the needed day worked out above, because
      // expl_phantom takes the lead time off itself; handing it needed would count that time
      // twice.
      status = expl_phantom(settings, call, line, multiplier, due_day, static_cast<long>(lead));
      if (status < 0) return status;
      // The phantom's walk moved the table: the next read goes on after
      // the phantom's line.
      std::memcpy(key, saved, sizeof saved);
      bmassd_rec again;
      // The row read here is thrown away; the read serves only to put the table back on the
      // phantom's line. Without it the next read would go on from wherever the nested walk
      // stopped, which shares this handle when standard bills are walked.
      if (ARead(lines, readmode::exact, key, 1, lockflag::none, &again, sizeof again) < 0) return *Geterrcode();
      continue;
    }
    status = expl_value_line(settings, call, line, multiplier, have_stock ? &stock : nullptr);
    if (status < 0) return status;
  }
  return status;
}

}  // namespace

int bmexpl(const char* assembly_key, const bmwoh_rec& order, double quantity, double multiplier, long due_day,
           expl_total* total, bool alternative, int mode, const char* ref1, const char* ref2, char kind) {
  const expl_settings& settings = expl_settings_held();
  // A null reference and an all-blank one both become empty, which expl_value_line takes as not
  // given. The total is not cleared here: the walk adds to whatever it already holds, so the
  // caller must prepare it.
  const expl_call call{order, quantity, total, mode, ref1 ? trimmed_right(ref1) : "", ref2 ? trimmed_right(ref2) : "",
                       kind};
  return expl_walk(settings, call, wo_bill_key(assembly_key), multiplier, due_day, alternative);
}

int wo_cost_line_next(int pass, const char* order_number) {
  int& counter = wo_cost_line_counter(pass);
  // The highest number is itself still given out: a counter one below wo_line_number_most returns
  // that number, and the call after it returns 0.
  if (counter < wo_line_number_most) return ++counter;
  // Told once however often the order's numberings meet it.
  if (counter++ == wo_line_number_most && *Get_bkgflag() == 0)
    tell_after_transaction_list("no_more_room", {trimmed_right(field_text(order_number, 10))}, nullptr, true);
  return 0;
}

// Puts the line's quantity into the stock item's unit, changing the line in place. Returns 0 when
// conversion is switched off, the component is not of type P or a unit is blank or unknown, and -1
// when the units already match or a conversion was tried, whether or not it succeeded. In every
// case but a successful conversion the line is unchanged.
int bom_line_unit_convert(bmassd_rec* line, const stock_rec& stock) {
  static const int default_decimals = SysKeyInt("STQTYDEC", "10");
  if (SysKeyYes("BMMULTUNIT", "10") == 0 || line->component_type[0] != 'P') return 0;
  const std::string line_unit = field_text(line->unit, sizeof line->unit - 1);
  const std::string stock_unit = field_text(stock.unit, sizeof stock.unit - 1);
  if (trimmed_right(line_unit) == trimmed_right(stock_unit)) return -1;
  if (blank(stock_unit)) {
    expl_note("no_stock_rec_units", trimmed_right(wo_bill_key(line->component)));
    return 0;
  }
  unit_rec from{}, to{};
  if (!unit_lookup(trimmed_right(line_unit).c_str(), &from, nullptr, nullptr, nullptr, nullptr)) {
    expl_note("no_component_unit", trimmed_right(line_unit));
    return 0;
  }
  if (!unit_lookup(trimmed_right(stock_unit).c_str(), &to, nullptr, nullptr, nullptr, nullptr)) {
    expl_note("no_stock_unit", trimmed_right(stock_unit));
    return 0;
  }
  const char digit = stock.qty_decimals[0];
  const int decimals = digit >= '0' && digit <= '9' ? digit - '0' : default_decimals;
  // The conversion takes the decimals as a one-character text, so only the last digit of a larger
  // setting is kept.
  char decimals_text[2] = {static_cast<char>('0' + decimals % 10), '\0'};
  unit_conv_rec conversion{};
  double converted = 0;
  if (convert_qty_units(&from, &to, from.no_of_decs, decimals_text, "", line->qty_per_bundle, &conversion,
                        wo_bill_key(line->component).c_str(), *Get_bkgflag() != 0 ? 99 : -1, &converted, 0)) {
    // Unit, decimals and quantity change together or not at all; expl_line_decimals later reads
    // the new digit when it rounds the required quantity.
    std::snprintf(line->unit, sizeof line->unit, "%-11.11s", trimmed_right(stock_unit).c_str());
    line->qty_decimals[0] = decimals_text[0];
    line->qty_per_bundle = converted;
  }
  return -1;
}

// The arithmetic of trial kitting: one BOM level exploded into the work
// file, the figures of a component row, the BOM line's unit conversion and
// the cut of a quantity to its decimals.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/trial_kit_run.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/updates/allocation_totals.h"

namespace {

// The tables' names for the message of a table that cannot be read: a
// component, phantom or line lost to a damaged read would give a kit that
// is wrong without a word, so such a read ends the run naming the table.
const char* table_of(const trial_kit_run& run, int handle) {
  // The work file's name differs from run to run, so it comes from the run. A handle that matches
  // none of the three is reported as the stock table.
  if (handle == run.work) return run.work_path.c_str();
  if (handle == run.lines) return "bmassd.m";
  if (handle == run.headers) return "bmassh.m";
  return "stock.m";
}

bool trial_kit_explode_read_exact(const trial_kit_run& run, int handle, const std::string& key, void* row,
                                  int length) {
  // The key is copied, so the caller's string stays as it was. A negative handle gives false
  // without a read, as does a row that is not there.
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return handle >= 0 &&
         row_or_stop(ARead(handle, readmode::exact, buffer, 1, lockflag::none, row, length), table_of(run, handle));
}

// The first row at or after the key, by key 1 of the handle.
bool read_from(const trial_kit_run& run, int handle, const std::string& key, int key_no, void* row, int length) {
  // The exact read also places the handle: when it finds nothing, the next read goes on from that
  // place. So the 22 characters of an assembly lead to its first line, whose key is longer. The
  // row returned may belong to another assembly or component, and the caller has to compare it.
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  if (row_or_stop(ARead(handle, readmode::exact, buffer, key_no, lockflag::none, row, length), table_of(run, handle)))
    return true;
  return row_or_stop(ARead(handle, readmode::next, buffer, key_no, lockflag::none, row, length), table_of(run, handle));
}

bool read_next(const trial_kit_run& run, int handle, int key_no, void* row, int length) {
  // The buffer is empty because the handle's own position decides what comes next. Any other read
  // on the same handle in between moves that position.
  char buffer[121] = {};
  return row_or_stop(ARead(handle, readmode::next, buffer, key_no, lockflag::none, row, length), table_of(run, handle));
}

// The first six characters as a number: "090500" gives 90500. A blank date gives 0, which lies
// before any positive run day.
long expiry_day(const bmassd_rec& line) { return std::atol(std::string(line.effective_date, 6).c_str()); }

bool stock_read(const trial_kit_run& run, const std::string& key, stock_rec* stock) {
  return trial_kit_explode_read_exact(run, run.stock, key, stock, sizeof *stock);
}

// The quantity per assembly of the component's rows on the levels above
// the current one (read on key 2 until a row of the current level).
double other_levels(const trial_kit_run& run, const std::string& component) {
  double sum = 0;
  trial_kit_work_rec row{};
  char current[3];
  // The level in two digits, as the work rows hold it, so that it can be compared byte by byte.
  std::snprintf(current, sizeof current, "%02d", run.level);
  bool more = read_from(run, run.work, component, 2, &row, sizeof row);
  while (more && std::memcmp(row.component, component.data(), 22) == 0 && std::memcmp(row.level, current, 2) != 0) {
    sum += row.qty_per_assembly;
    more = read_next(run, run.work, 2, &row, sizeof row);
  }
  return sum;
}

// A "P" line's component into the work file of the current level.
void add_component(trial_kit_run& run, const bmassd_rec& line, double quantity) {
  const trial_kit_scratch scratch;
  const std::string component = trial_kit_text(line.component, 22);
  // Read before the component's own row is looked up, because both reads move the position in the
  // work file and the rewrite below has no key of its own.
  const double above = other_levels(run, component);
  trial_kit_work_rec row{};
  if (trial_kit_work_read(run, run.level, component, &row)) {
    // Lines naming the same component on one level share one row. With nothing on the other
    // levels, lines of 2 and 3 give a single row of 5. The stock figures and the line key stay
    // those of the first line.
    row.qty_per_assembly += quantity + above;
    written_or_stop(ARewrite(run.work, &row, sizeof row, 0), run.work_path.c_str());
    return;
  }
  stock_rec stock{};
  // A component gets a row only when it has a stock record, since the row's figures come from
  // there.
  if (!stock_read(run, component, &stock)) return;
  if (run.no_bulk_issues != 'n' && stock.bulk_issue[0] != 'n') return;
  const std::string key = trial_kit_work_key(run.level, component);
  // One copy of 24 bytes fills the level and the component behind it, so the two fields must stay
  // next to each other in the record.
  std::memcpy(row.level, key.data(), 24);
  std::snprintf(row.line_key, sizeof row.line_key, "%-33.33s", std::string(line.bundle_key, 33).c_str());
  row.physical = stock.qty_in_stock;
  row.allocated = StockAllocatedTotal(&stock);
  // Stored as 0 when the option is off, so trial_kit_row_figures can subtract it without asking
  // for the option again.
  row.uninspected = run.exclude_uninspect == 'y' ? stock.inspection_qty : 0;
  row.qty_per_assembly = quantity + above;
  written_or_stop(AWrite(run.work, &row, sizeof row, 0), run.work_path.c_str());
}

// A phantom (header marked "Y") or an item of type "B" is exploded in place.
bool exploded_in_place(const trial_kit_run& run, const std::string& component) {
  // Reads only the header and stock tables, so the caller's place among the BOM lines is kept.
  bmassh_rec header{};
  if (trial_kit_explode_read_exact(run, run.headers, component, &header, sizeof header) && header.phantom[0] == 'Y')
    return true;
  stock_rec stock{};
  return stock_read(run, component, &stock) && stock.stock_type[0] == 'B';
}

}  // namespace

std::string trial_kit_text(const char* field, std::size_t width) {
  // Stops at a zero byte or at the width, so the field needs no terminator, and the blanks bring
  // the text to exactly the width: "M6" with width 6 becomes "M6" and four blanks. The 22-byte
  // compares rely on that length.
  std::string text(field, strnlen(field, width));
  text.resize(width, ' ');
  return text;
}

// Anything but a digit, a blank for instance, counts as 0 decimals.
int trial_kit_digit(char digit) { return digit >= '0' && digit <= '9' ? digit - '0' : 0; }

std::string trial_kit_work_key(int level, const std::string& component) {
  char key[32];
  // Level 2 and "01COMP1" give "0201COMP1" padded to 24 characters. The leading zero keeps the
  // levels in number order within the key.
  std::snprintf(key, sizeof key, "%02d%-22.22s", level, component.c_str());
  return key;
}

bool trial_kit_work_read(const trial_kit_run& run, int level, const std::string& component,
                         trial_kit_work_rec* row) {
  return trial_kit_explode_read_exact(run, run.work, trial_kit_work_key(level, component), row, sizeof *row);
}

// The figures are worked out from the work row each time, not stored. Physical 10, allocated 4 and
// uninspected 1 leave 5 free; 2 per assembly for a quantity of 6 requires 12, so 7 are short.
trial_kit_figures trial_kit_row_figures(const trial_kit_run& run, const trial_kit_work_rec& row, double quantity) {
  trial_kit_figures f;
  f.free = row.physical - row.allocated - row.uninspected;
  f.required = row.qty_per_assembly * quantity;
  // In mode 'R' a negative free quantity does not add to the shortage: with 12 required and -3
  // free it is 12, in the other modes 15.
  if (run.shortage_mode == 'R')
    f.shortage = f.free > 0 ? f.required - f.free : f.required;
  else
    f.shortage = f.required - f.free;
  if (f.shortage < 0) f.shortage = 0;
  return f;
}

double trial_kit_truncate(double value, int decimals) {
  char text[64];
  // One digit more than wanted is printed, then cut off: 3.4567 with 2 decimals prints as 3.457
  // and gives 3.45. The extra digit absorbs the error of binary fractions, so 2.9999999 with 0
  // decimals gives 3 and not 2.
  std::snprintf(text, sizeof text, "%.*f", decimals + 1, value);
  if (char* point = std::strchr(text, '.')) point[decimals > 0 ? decimals + 1 : 0] = '\0';
  return std::strtod(text, nullptr);
}

// Works on the caller's copy of the line and changes it only at the end, when every look-up and
// the conversion have succeeded. On each earlier return the line keeps its own unit and quantity.
void trial_kit_line_units(trial_kit_run& run, bmassd_rec* line) {
  const std::string component = trial_kit_text(line->component, 22);
  stock_rec stock{};
  if (!stock_read(run, component, &stock)) {
    fpopmsg("no_stock_record", component.c_str(), 0);
    return;
  }
  const std::string line_unit = trial_kit_text(line->unit, 6), stock_unit = trial_kit_text(stock.unit, 6);
  // Tested before the blank stock unit, so two blank units count as equal and bring no message.
  if (line_unit == stock_unit) return;
  if (stock_unit.find_first_not_of(' ') == std::string::npos) {
    fpopmsg("no_stock_rec_units", component.c_str(), 0);
    return;
  }
  unit_rec from{}, to{};
  if (!unit_lookup(line_unit.c_str(), &from, nullptr, nullptr, nullptr, nullptr)) {
    fpopmsg("no_component_unit", line_unit.c_str(), 0);
    return;
  }
  if (!unit_lookup(stock_unit.c_str(), &to, nullptr, nullptr, nullptr, nullptr)) {
    fpopmsg("no_stock_unit", stock_unit.c_str(), 0);
    return;
  }
  unit_conv_rec conversion{};
  double converted = 0;
  if (!convert_qty_units(&from, &to, from.no_of_decs, to.no_of_decs, "", line->qty_per_bundle, &conversion,
                         component.c_str(), -1, &converted, 0))
    return;
  std::snprintf(line->unit, sizeof line->unit, "%-11.11s", stock_unit.c_str());
  line->qty_decimals[0] = to.no_of_decs[0];
  line->qty_per_bundle = converted;
}

// Goes through the assembly's lines in key order and calls itself for each component exploded in
// place, whose own lines then land on the same level of the work file. Lines that share a sequence
// are versions of one position, and one of them is taken.
void trial_kit_explode(trial_kit_run& run, const std::string& assembly, double multiplier, long run_day,
                       int nested) {
  bmassd_rec line{};
  std::string last_sequence;
  bool more = read_from(run, run.lines, assembly, 1, &line, sizeof line);
  while (more && std::memcmp(line.bundle_key, assembly.data(), 22) == 0) {
    // A later version of the position already taken. With run day 90500 and versions dated 90400,
    // 90600 and 91000, the first is passed over below as expired, the second is taken and the
    // third is skipped here.
    if (std::string(line.sequence, 3) == last_sequence) {
      more = read_next(run, run.lines, 1, &line, sizeof line);
      continue;
    }
    // The position's first version in force on the run day.
    while (expiry_day(line) < run_day) {
      more = read_next(run, run.lines, 1, &line, sizeof line);
      // Skipping expired versions can run past the assembly's last line; without this test the
      // lines of the next assembly would be kitted too.
      if (!more || std::memcmp(line.bundle_key, assembly.data(), 22) != 0) return;
    }
    last_sequence.assign(line.sequence, 3);
    // Kept for finding this line again after a nested call.
    const std::string line_key(line.bundle_key, bmassd_key_length);
    if (run.multi_unit && line.component_type[0] == 'P') trial_kit_line_units(run, &line);
    // At the outer call the multiplier is not used and the row holds the plain quantity per
    // assembly. Inside a phantom it is: a phantom taken 2 times with a line of 3 gives 6.
    const double quantity = nested ? line.qty_per_bundle * multiplier : line.qty_per_bundle;
    const std::string component = trial_kit_text(line.component, 22);
    if (exploded_in_place(run, component)) {
      // phantom_path holds the assemblies whose explosion is still under way, without the current
      // one, hence the separate compare. If A holds phantom B and B holds A, the path inside B is
      // A, and A is found there. The size test also bounds the depth of the recursion.
      const bool on_path = component == assembly ||
                           std::find(run.phantom_path.begin(), run.phantom_path.end(), component) !=
                               run.phantom_path.end();
      if (on_path || run.phantom_path.size() + 1 >= static_cast<std::size_t>(trial_kit_levels)) {
        fpopmsg("phantom_loop", trimmed_right(component).c_str(), 0);  // the rest of the level is kept
      } else {
        // Pushed and popped around the call, so the path is the same again for the next line, even
        // when the nested call returns early.
        run.phantom_path.push_back(assembly);
        trial_kit_explode(run, component, quantity, run_day, -1);
        run.phantom_path.pop_back();
      }
      bmassd_rec again{};
      // The nested call left the handle among the phantom's lines, and read_next below would go on
      // from there.
      trial_kit_explode_read_exact(run, run.lines, line_key, &again, sizeof again);  // back on the line taken
    } else if (line.component_type[0] == 'P') {
      add_component(run, line, quantity);
    }
    more = read_next(run, run.lines, 1, &line, sizeof line);
  }
}

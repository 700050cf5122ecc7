// The run state shared by the trial kitting enquiry's routines: its settings,
// tables, work file, options and the path of assemblies walked into.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/mrp/bmassh_table.h"

// A row of the work file: one component of one level.
#pragma pack(push, 1)
struct trial_kit_work_rec {
  char level[2];          // "%02d"; key 1 is level and component
  char component[22];     // warehouse (2) and product (20); key 2
  char unused_24[2];
  char line_key[34];      // the BOM line that first brought the component to the level
  double qty_per_assembly;
  double physical;
  double uninspected;     // taken off the free quantity; 0 unless excluded
  double allocated;
};
#pragma pack(pop)
static_assert(sizeof(trial_kit_work_rec) == 92);

inline constexpr int trial_kit_levels = 21;

// Changes of the work file are scratch: made outside the caller's run
// transaction, which would otherwise hold the file until it ends and keep it
// from being dropped.
class trial_kit_scratch {
 public:
  trial_kit_scratch() { dbi_discrete_beginx(); }
  ~trial_kit_scratch() { dbi_discrete_commitx(); }
  trial_kit_scratch(const trial_kit_scratch&) = delete;
  trial_kit_scratch& operator=(const trial_kit_scratch&) = delete;
};

struct trial_kit_run {
  // Settings.
  char shortage_mode = ' ';  // "BMSHORT": 'R' gross requirements, 'S' net shortages
  int plain_levels = 1;      // "BMLEVELS": deeper levels show as "*n*"
  bool multi_unit = false;   // "BMMULTUNIT": BOM quantities converted to stock units
  // Tables and the work file.
  int headers = -1, lines = -1, stock = -1, work = -1;
  std::string work_path;
  // Options of the setup window: 'y', 'n' or blank.
  char shortages_only = ' ', no_bulk_issues = ' ', exclude_uninspect = ' ';
  int level = 0;
  std::array<std::string, trial_kit_levels> path{};        // assembly key of each level
  std::array<double, trial_kit_levels> per_parent{};      // quantity per parent unit of each level
  int first_row = 1, last_row = 0;                        // rows of the array "product_code"
  // The phantoms being exploded in place above the assembly in hand: a BOM
  // that contains itself, or nesting past the level tables, stops there.
  std::vector<std::string> phantom_path;
};

// Figures of a work row for an assembly quantity.
struct trial_kit_figures {
  double free = 0, required = 0, shortage = 0;
};
trial_kit_figures trial_kit_row_figures(const trial_kit_run& run, const trial_kit_work_rec& row, double quantity);

// The work row of a level and component (key 1); true when read.
bool trial_kit_work_read(const trial_kit_run& run, int level, const std::string& component,
                         trial_kit_work_rec* row);
// The work-file key of a level and component: "%02d" and the 22-character key.
std::string trial_kit_work_key(int level, const std::string& component);

// Explodes one BOM into the work file under the current level (a phantom
// or "B" item exploded in place, nested with the flag -1).
void trial_kit_explode(trial_kit_run& run, const std::string& assembly, double multiplier, long run_day,
                       int nested);
// Converts a BOM line to its component's stock unit (in memory).
void trial_kit_line_units(trial_kit_run& run, bmassd_rec* line);
// The value cut (not rounded) to the decimals.
double trial_kit_truncate(double value, int decimals);

// Shows the assembly's header into the form; 0, or the negative status of
// the failed read. The header read goes into *header when given.
int trial_kit_header_show(trial_kit_run& run, const char* form, const std::string& assembly, int level,
                          bmassh_rec* header);
// The texts of a component row of a BOM line by field name (the screen's
// names, and "super_stat" for the print); 0, or the negative status of the
// failed read.
using trial_kit_fields = std::vector<std::pair<std::string, std::string>>;
int trial_kit_row_fields(trial_kit_run& run, const std::string& line_key, double quantity,
                         trial_kit_fields* fields);
// Prints the current level of the assembly (the rows shown on screen).
void trial_kit_print(trial_kit_run& run, const std::string& assembly, double quantity, long run_day);
// Shows the component row of a BOM line into the array row of the form; 0,
// or the negative status of the failed read.
int trial_kit_row_show(trial_kit_run& run, const char* form, const std::string& line_key, int array_row,
                       double quantity);

// Forms of the enquiry called from another program.
inline constexpr const char* trial_kit_head_form = "short_head";
inline constexpr const char* trial_kit_list_form = "main_details";

// One level of the enquiry (the level counter already set to it); F5 when
// the operator went back to the top, else 0. The level is left (its rows
// erased, the counter stepped back) on every way out.
int trial_kit_level(trial_kit_run& run, const std::string& assembly, double quantity, long run_day);
// The setup window of the first level when no quantity was given: the
// quantity (with the assembly's decimals), the run date and the options,
// checked; false when the operator left it.
bool trial_kit_setup(trial_kit_run& run, int decimals, double* quantity, long* run_day);
// The assembly entry of the enquiry run on its own, assembly after
// assembly, until the operator leaves.
void trial_kit_standalone(trial_kit_run& run);
// The work rows of the current level, in key order, and whether a row is
// shown (all, or only short ones with "shortages_only").
std::vector<trial_kit_work_rec> trial_kit_level_rows(const trial_kit_run& run);
bool trial_kit_row_counts(const trial_kit_run& run, const trial_kit_work_rec& row, double quantity);
// Erases the work rows of the current level.
void trial_kit_level_erase(trial_kit_run& run);
// Today's day number.
long trial_kit_today();

// A fixed-width text field as a string, cut at its end zero.
std::string trial_kit_text(const char* field, std::size_t width);
// The decimals of a one-digit field, 0 when it is no digit.
int trial_kit_digit(char digit);

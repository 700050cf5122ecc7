// The state of one run of the release of stopped orders: its settings, the
// operator's selection, its tables, report and counts.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/output/print.h"
#include "src/release/backorders/stopped_orders/release_credit_check.h"

#pragma pack(push, 1)
// The transport-planning ranges of the selection, as the form takes them.
struct release_transport_ranges {
  char carrier_from[4];
  char carrier_to[4];
  char delivery_from[4];
  char delivery_to[4];
  char batch_from[10];
  char batch_to[10];
  char load_from[10];
  char load_to[10];
};
#pragma pack(pop)
static_assert(sizeof(release_transport_ranges) == 56);
static_assert(offsetof(release_transport_ranges, batch_from) == 16);

struct ophead_rec;
struct ophead_xstruct;

struct release_run {
  // Settings, read once.
  bool stock_in_use = true;     // "ST_INSTAL" not "NO"
  bool back_ordering = false;   // "OPBACKORD" "YES"
  bool part_release = false;    // "OP_INSTAL" and "OPPARTREL" "YES"
  bool customised = false;      // feature DA0282
  bool transport = false;       // features DA0746 and DA0820: transport ranges
  bool general_credit = false;  // "SLCREDGEN" "YES", or DA0417 with DA0799: the stock credit check
  int qty_decimals = 2;
  long forward_limit = 0;       // today plus "OPFWDDAYS"
  release_credit_settings credit;

  // The selection, as the form "main" takes it.
  char select[2] = "n";
  char order1[11] = "", order2[11] = "";
  char alpha1[9] = "", alpha2[9] = "";
  char date1[9] = "", date2[9] = "";
  char status[4] = "";
  char interact[2] = "y";
  char cr_check[2] = "y";       // normal mode
  char cr_check_2[2] = "1";     // part-release mode: 1 always, 2 never, 3 not for back orders
  char partial[2] = "n";
  char convert_fwd[2] = "Y";    // DA0282
  char cusno1[9] = "", cusno2[9] = "";
  release_transport_ranges ranges{};
  // The selection made ready for the walk.
  char status_from = '1', status_to = '4';
  long day1 = 0, day2 = 999999;
  std::string order_to, alpha_to, cusno_to;  // empty upper ends read as the highest text

  // Tables, work file and report.
  int ophead = -1, opdet = -1, stock = -1;
  std::string work_path;
  FILE* spool = nullptr;
  int spool_number = 0;

  // Counts.
  int read = 0, changed = 0, released = 0, held = 0;
  int refused = 0;  // orders left as they were: held by another user, or failed (rolled back)

  bool unattended() const { return interact[0] == 'n'; }
};

// Input of the bound fields 1 to count from the start field, F1 and F9
// ending it (the legend says so); the key that ended it. kind and line name
// the place in the captures.
int release_input(int count, int start, const char* kind, int line);

// The settings of the run (at its start).
void release_read_settings(release_run& run);

// The selection dialogue on the form "main": false when the operator leaves
// with F1. `first` is the field input starts at.
bool release_selection_dialogue(release_run& run, int first);

// Writes the chosen order numbers to the work file: the ranges, or the
// single orders of the form "select_orders". 1 chosen; 0 when the operator
// left the single orders with F1 (nothing written); -1 when the order
// headers could not be read to the end of the ranges.
int release_select_orders(release_run& run, FILE* work);

// The transport ranges checked: 0 when they are valid, else the number of
// the field entry resumes at (after the message).
int tp_range_check(const release_transport_ranges& ranges);

// The message that keeps the header out of the transport ranges, or null.
const char* transport_refusal(const release_run& run, const ophead_rec& header, const ophead_xstruct& ext);

// The release of one order of the work file: its header, lines, stock,
// status and (in part-release mode) its back order in one transaction. An
// order that cannot be had or written is rolled back whole, counted as
// refused and told on the report and in the system log ("refused").
void release_order(release_run& run, const std::string& order_no);

// Where a block of "sys_form" goes: the run's report, the system log, or both.
namespace release_output {
constexpr int report = 1;
constexpr int log = 2;
constexpr int both = report | log;
}  // namespace release_output

void release_print(release_run& run, const char* block, int where, const std::vector<PrintValue>& values);

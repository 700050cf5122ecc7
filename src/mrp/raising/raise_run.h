// The state of one order-raising call, shared by the steps of the run: the
// settings read at the start, the answers of the selection form, the
// counters, the tables in use and the planned record in hand.
#pragma once

#include <cstdio>
#include <string>

#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/raising/buyer_authorisation.h"

// The kinds of order a run raises (mr_order_kinds).
namespace mr_kind {
constexpr int works = 1;
constexpr int purchase = 2;
constexpr int requisition = 4;
}  // namespace mr_kind

struct mr_raise_settings {
  std::string work_dir, mr_dir, po_dir, pl_dir, pl_year, pl_type, pl_base, pl_period;
  int value_decimals = 2;
  int qty_decimals = 2;
  bool copy_texts = false;      // MRVERSION "1"
  char default_hold = ' ';      // MRORDSTAT's first character
  bool po_installed = false;
  bool po_nl_category = false;  // PONLCAT
  bool nl_in_use = false;       // NL_INSTAL present and not "NO"
  bool pl_installed = false;
  bool ws_installed = false;
  bool requisitions = false;    // MRP raises requisitions (mr_requisitions_on)
  std::string ws_dir;           // WSFILESDD, with works scheduling
  char buyer_auth = 'N';        // POBUYAUTH: "Y", "A" automatic, "N"
  int multi_unit = 0;           // POMULTUNIT: -1 BUY, 1 MULTIPLE/YES, 0
  int pricing = 0;              // POPRICING "P..."
  bool print_status_p = false;  // POPRINTPO "NO"
  int bom_supersession = 0;     // BMSUPERLD: 0 never, 1 prompt, 2 automatic
  bool supersede_on_start = false;  // BMSUPERDAT "START"
  int route_supersession = 0;   // WSSUPERLD
  std::string po_type;          // POTYPEMRP with DA0569
};

struct mr_raise_answers {
  char kind_choice[2] = "";      // P, R, W or B
  char raise_works[2] = "";
  char purchase_type[2] = "";
  char no_due_date[2] = " ";
  char load_bom_supers[2] = "";
  char load_routes[2] = "";
  char load_route_supers[2] = "";
  char cutoff_date[9] = "";
  char order_date[2] = "";       // r planned date when later than today, t today
  char background[2] = "";
  char requisition_status = '0';  // what the run's requisitions get
  // The purchase schedule and supplier a direct requisition is raised for.
  bool schedule_entered = false;
  char schedule_number[11] = "";
  char schedule_supplier[9] = "";
  // The operator's number for a new direct requisition when there is no
  // series, asked before the raise's transaction begins.
  char requisition_number[11] = "";
  int kinds = 0;
  long cutoff_day = 999999;
  // The BOM and route chosen in direct mode (F8).
  char bom_kind = 0;
  char route_kind = 0;
  char superseding_bom[23] = "";
  char chosen_bom[23] = "";
  char superseding_route[23] = "";
  char chosen_route[23] = "";
};

struct mr_raise_counts {
  int read = 0;
  int po_raised = 0;
  int po_rejected = 0;
  int po_lines = 0;               // purchase-order and requisition lines
  int pq_raised = 0;
  int pq_rejected = 0;
  int wo_raised = 0;
  int wo_rejected = 0;
  int wo_lines = 0;
  int errors = 0;
  int pegged = 0;
};

struct mr_raise_run {
  bool direct = false;
  mr_raise_settings settings;
  mr_raise_answers answers;
  mr_raise_counts counts;
  mr_auth_list authorisations;
  const char* form = "main";
  long today = 0;
  int planned_handle = -1;
  mr_planned_record record{};  // the planned record in hand
  std::string work_path;       // the pegging work table
  int work_handle = -1;
  FILE* spool = nullptr;       // the list of orders raised (batch)
  int result = 0;              // of a direct call
  char out[12] = "";
  // What a direct call tells the operator once its transaction has ended
  // (no pop-up waits for a key while rows are held).
  std::string direct_message;
  bool background() const { return answers.background[0] == 'y'; }
};

// The settings of the run (sysdir.m). False when the run may not go on: the
// reason has been popped up.
bool mr_raise_settings_read(mr_raise_run& run);

// The selection form: true when accepted (F9), false when abandoned (F1).
bool mr_raise_selection(mr_raise_run& run);
// The checks of the accepted answers, in their order: the message key of the
// first that fails (with the field it names), or null when all pass; the
// kinds, the supersession switches and the cut-off day are set from them.
const char* mr_raise_answers_check(mr_raise_run& run, const char** field);

// The run log (the system log): its start, an error (the text, shown on the
// progress form unless in the background) and its end.
void mr_raise_log_start(mr_raise_run& run);
void mr_raise_log_error(mr_raise_run& run, const std::string& text);
void mr_raise_log_end(mr_raise_run& run);
// A fatal error: logged with "aborting"; the open transaction is left
// uncommitted and the run ends.
[[noreturn]] void mr_raise_abort(mr_raise_run& run, const std::string& text);
// Counts a planned record read and shows it on the progress form.
void mr_raise_count_read(mr_raise_run& run);
// Shows a field of the progress form unless in the background.
void mr_raise_show(const mr_raise_run& run, const char* field, const char* text);

// The pegging work table: created and opened, one row per raised planned
// record that has pegged requirements, the pegged requirement records
// erased at the end, the table dropped.
bool mr_raise_work_open(mr_raise_run& run);
void mr_raise_peg(mr_raise_run& run);
void mr_raise_tidy(mr_raise_run& run);
void mr_raise_work_close(mr_raise_run& run);

// Positions the reading of the planned records on the key (before the rows
// it begins when it is no record's key). False when the table failed.
bool mr_raise_position(int handle, const char* key_text);
// The next new planned record of the type into the record in hand, a row
// another user holds waited for (bounded); false at the end of the type. A
// table that failed in the run, or planned records that cannot be read, end
// the run failed.
bool mr_raise_next_record(mr_raise_run& run, char* key, char type);
// The end of a pass: its transaction committed. When it cannot be, nothing
// of the pass stands: what it counted raised is taken back (to the counts
// at its start) and its record counts as rejected, once.
void mr_raise_pass_commit(mr_raise_run& run, const mr_raise_counts& at_start, int mr_raise_counts::*rejected);
// Whether the planned record in hand is skipped (held, or ordered on or
// after the cut-off).
bool mr_raise_skipped(const mr_raise_run& run);
// After a raise: the pegging row, the planned record erased and the reading
// positioned after it. False when the erase failed.
bool mr_raise_settle(mr_raise_run& run);
// In a batch pass: the planned record read again under lock (another
// user's hold waited for, bounded), then settled; a failure fails the
// pass's transaction and is logged.
void mr_raise_settle_locked(mr_raise_run& run);

// The due date text ("dd/mm/yy") of the planned due day, a day below 1
// counting as day 1.
std::string mr_raise_due_text(const mr_planned_record& record);
// The stock key "%-2.2s%-20.20s" of a planned record: its warehouse, or when
// that is blank the warehouse of its alternative field, and its product.
std::string mr_raise_stock_key(const mr_planned_record& record);
// The planned record's order number, text and product key for messages.
std::string mr_raise_record_text(const mr_planned_record& record);

// The purchase orders: the batch loop and the direct raise.
void mr_raise_purchase_orders(mr_raise_run& run);
void mr_raise_direct_purchase(mr_raise_run& run);
// The purchase requisitions: the batch loop and the direct raise.
void mr_raise_requisitions(mr_raise_run& run);
void mr_raise_direct_requisition(mr_raise_run& run);
// Before the direct raise's transaction: without a requisition series, the
// operator's number for a new requisition (run.answers); false when the
// operator abandoned it (nothing is raised).
bool mr_raise_direct_number(mr_raise_run& run);
// The works orders: the batch loop and the direct raise.
void mr_raise_works_orders(mr_raise_run& run);
void mr_raise_direct_works(mr_raise_run& run);
// Before the direct raise's transaction, unless the form chose them (F8):
// the bill and route of the works order, the operator asked where
// supersession asks (run.answers).
void mr_raise_direct_works_choose(mr_raise_run& run);

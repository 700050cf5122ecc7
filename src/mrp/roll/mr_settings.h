// The settings record of the stock roll and its loaders: which modules are
// installed, where their tables live, how MRP treats held, credit-stopped and
// trial orders, the time fences, the quantity format and the work file name.
// Read from the system keys once per run and shared; callers take a copy.
#pragma once

struct mr_settings {
  int bm_installed;
  int po_installed;
  int op_installed;
  int mr_installed;
  int multi_warehouse;
  int today;
  int so_line_dates;
  int trial_works_orders;
  int held_orders;
  int credit_stopped_orders;
  int quantity_decimals;
  int context;
  int include_rejected;
  int rejects;
  int yield_allowance;
  int inspection;
  int hide_reschedule;
  int mps_show_demand;
  char title[32];
  char default_warehouse[32];
  char quantity_format[10];
  char op_directory[32];
  char po_directory[32];
  char st_directory[32];
  char bm_directory[32];
  char mr_directory[32];
  char work_directory[32];
  char quantity_decimals_text[32];
  char roll_format[32];
  char work_file_name[40];
  char tagging;
  int group_use_up;
  int mps_use_up;
  int group_demand_fence;
  int group_plan_fence;
  int mps_demand_fence;
  int mps_plan_fence;
  char supplier_selection[32];
  int lead_time_by_supplier;
  char requisition_status[6];
  int so_ship_dates;
  int po_ship_dates;
};

// The shared record; the first call of the run reads the system keys and
// keeps the calling context (1 "mr", -1 stand-alone, 0 another program),
// later calls return it unchanged. A malformed time fence pops up its fault
// and ends the program.
mr_settings* mr_get_settings(int calling_context);
// "ST_INSTAL" as the last load found it.
bool mr_stock_installed();
// Marks the record not loaded: the next mr_get_settings reads the keys again
// (mr_settings_reset of the work file calls it).
void mr_settings_forget();

// The record for one run of a program that reads its settings at its own
// start (the offline stock roll): the keys read afresh, so that a session
// left open does not keep an earlier day or value, and the time fences left
// unread, since such a run uses none and a malformed one must not end it.
// The record as it was comes back when the scope ends.
class MrSettingsFresh {
 public:
  explicit MrSettingsFresh(int calling_context);
  ~MrSettingsFresh();
  MrSettingsFresh(const MrSettingsFresh&) = delete;
  MrSettingsFresh& operator=(const MrSettingsFresh&) = delete;

 private:
  mr_settings saved_;
  bool loaded_;
  bool stock_installed_;
};

// The order-reference format of a roll line: the value when it holds exactly
// two text conversions (flags, width and precision allowed, "%%" as a
// literal) and nothing else converted, else "%-10.10s%-4.4s".
const char* mr_roll_format_checked(const char* value);

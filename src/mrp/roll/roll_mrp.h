// The stock roll's forecast and MRP loaders and the entry makers of one MRP
// proposal.
#pragma once

#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/roll/roll_entry.h"

void mr_roll_load_forecasts(int work_handle, mr_roll_load_state& state, const char* warehouse, const char* product,
                            int group_option, int mps_option);
// How much of the quantity the loaded entries of the letter ("S" also takes
// "J") in the period used up (of the customer's orders only, when given);
// their used quantities are raised.
double mr_roll_use_up(int work_handle, char source, const char* warehouse, const char* product, const char* customer,
                      int day, int period_days, double quantity);
void mr_roll_load_mrp(int work_handle, mr_roll_load_state& state, const char* warehouse, const char* product,
                      int mrp_option, const stock_rec& stock);

// Each fills the entry whose key is made; false for a proposal of an
// unknown type ("bad_mrp_type" shown).
bool mr_roll_mrp_new(mr_roll_entry& entry, const mr_planned_record& proposal);
bool mr_roll_mrp_reduce(mr_roll_entry& entry, const mr_planned_record& proposal);
bool mr_roll_mrp_increase(mr_roll_entry& entry, const mr_planned_record& proposal);
bool mr_roll_mrp_cancel(mr_roll_entry& entry, const mr_planned_record& proposal);
bool mr_roll_mrp_moved_from(mr_roll_entry& entry, const mr_planned_record& proposal, double quantity);
// Makes its own key: class "3" on the proposal's day plus the move days; an
// order moved ("B", "F") is named by its own letter.
bool mr_roll_mrp_moved_to(mr_roll_entry& entry, const mr_planned_record& proposal, const char* product,
                          mr_roll_load_state& state, double quantity, bool order_moved);
// Yield (buy proposals) and rejects (make proposals) on the quantities.
void mr_roll_mrp_adjust(mr_planned_record& proposal, const stock_rec& stock, int works_orders, int assemblies);
// A works-order component line read by its key: 1 with the quantity found.
int mr_roll_wo_line_reduce(const char* line_key, double* quantity, double change_quantity);
int mr_roll_wo_line_cancel(const char* line_key, double* quantity);

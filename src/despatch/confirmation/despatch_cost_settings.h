// The cost and ledger-code settings of lines added during a despatch: the
// nominal codes, the cost-of-sales and job-costing switches and their tables.
#pragma once

#include <cstdint>

struct nl_coding;

struct despatch_cost_settings {
  int sales_codes_handle = -1;   // opcos.m, open only with cost-of-sales coding
  int cost_of_sales = 0;         // -1 when "OPSERVCOS" and "OPCOS" are both "YES"
  int ledger_access = 0;         // -1 when "OPNLACCESS" is "YES"
  int ledger_screen_choice = 0;  // set by the price stage of a service line: -1 after F9, 0 after F7
  int job_costing = 0;           // -1 when job-costing postings apply
  int job_master_handle = -1;    // jcmast.m, or -1
  int job_expenses_handle = -1;  // jcexps.m, or -1
  char goods_code[31] = {};      // "OPNLGDS"
  char sales_code[31] = {};      // "OPNLSALES"
  char stock_code[31] = {};      // "OPNLSTOCK", read only with cost-of-sales coding
  char cost_code[31] = {};       // "OPNLCOST", read only with cost-of-sales coding
  nl_coding* coding = nullptr;   // the run's nominal coding context
};

// Reads the settings once for the run: opens (creating it when missing) the
// sales-codes table with cost-of-sales coding on, and the job tables when
// job-costing postings apply.
void load_despatch_cost_settings(despatch_cost_settings* settings);

// The steps of the invoice consolidation shared by its files: the groups of
// orders made in one consolidation and the tables it works on.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/discounts/charges/section_charge_rows.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/invoicing/selection/consolidation.h"

struct invoice_run;

// One consolidated order made in the run: its header as created (the
// terms every joining order must share) and the last line number given.
struct consolidation_node {
  ophead_rec head{};
  ophead_xstruct head_x{};
  opheade_rec ec{};  // its EC trade details (EC trade in use)
  opheadl_rec lp{};  // its legal-paper record (legal paper in use)
  bool credit = false;
  int line_counter = 0;
};

struct consolidation_context {
  invoice_run& run;
  consolidation_criteria criteria{};
  int memo_work = -1;
  bool intphase = false;
  bool ec_trade = false;    // EC trade statistics in use
  opheade_rec source_ec{};  // the EC details of the source order in hand
  opheadl_rec source_lp{};  // and its legal-paper record
  int h_consolidated = -1;  // reads and rewrites consolidated headers
  int h_source = -1;        // locks and rewrites the source headers
  int h_memo = -1;          // opmem.m, when memos are copied
  std::vector<consolidation_node> nodes;  // in creation order
  // The order-scheme rows (opheadsc.m) by line key, read once.
  std::multimap<std::string, opheadsc_rec> section_rows;
};

// The node the order may join (same invoicing terms and chosen codes, and
// credit notes only with credit notes), or null.
consolidation_node* cons_find_match(consolidation_context& context, const ophead_rec& head,
                                    const ophead_xstruct& head_x, bool credit);
// Joins the source order into the node's consolidated header: clashing
// texts and differing delivery addresses emptied, amounts summed, the later
// despatch date kept; rewritten when anything changed.
void cons_header_merge(consolidation_context& context, consolidation_node& node, const ophead_rec& source);
// Makes a new consolidated order (status "C") from the source header and
// appends its node. False when no number could be had.
bool cons_header_create(consolidation_context& context, const ophead_rec& source, const ophead_xstruct& source_x,
                        bool credit);
// Copies the source order's lines (and their memos) to the node's order
// under the next line numbers.
void cons_lines_copy(consolidation_context& context, consolidation_node& node, const ophead_rec& source);
// Moves the charge repository rows of an order or line (its number or line
// key) to another, numbered after the rows the new one has; with erase the
// old rows are deleted.
void cons_charges_move(const char* old_entity, const char* new_entity, bool erase);
// Reads every order-scheme row once, by line key, for the line copies.
void cons_section_rows_load(consolidation_context& context);

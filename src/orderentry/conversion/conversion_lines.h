// The lines of a converted standard order or quotation: read with their
// extension tables and legal-paper rows, copied under the new order's
// number and allocated; transport plan rows moved with them.
#pragma once

#include <vector>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/cycle/order_cycle.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

// A line of the source with its extension tables and legal-paper row.
struct source_line {
  opdet_rec line{};
  opdet_xstruct ext{};
  opdetl_rec legal_paper{};
  bool has_legal_paper = false;
};

// The source's lines in key order, each read again with its extension
// tables and legal-paper row. False when a line, its extension rows or its
// legal-paper row could not be read (rows then stop short).
bool source_lines(const char* order_no, std::vector<source_line>* rows);

// Copies the source's lines under the new number with their extension
// tables and legal-paper rows, allocating each non-comment line and adding
// a stock line's quantity to its period demand; under "OPSHIPDATE" a line
// shipping before the order's required date ships on it; a line planned by
// line takes its plan row along; the components of a live order's bundle
// go with it.
void copy_lines(order_cycle* cycle, std::vector<source_line>& lines, bool quotation);

// A transport plan row of the source (the order's, line part blank, or a
// line's) moves to the new order's key, when that key has none.
void plan_row_moved(const char* source_no, const char* order_no, const char* line_part);

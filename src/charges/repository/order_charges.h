// An order's stored order-level charges as the order enquiry, despatch and
// invoicing read them: their total of the flagged charge codes, and their
// list for sharing out over the order's lines.
#pragma once

#include <functional>

struct LinkedList;
struct cgrepos_rec;

// Visits the order's repository rows (cgrepos.m by the entity-scheme key)
// until the visit answers false. A failed table read is reported and ends
// the walk.
void each_order_charge_row(const char* order_no, const std::function<bool(const cgrepos_rec&)>& visit);

// 1 when the row's charge code in cgchcode.m has "Y" or "y" in its yes/no
// flag (the charge is split over the lines and printed with them), 0 when
// not or the code is unknown, -1 when the charge code table failed.
int charge_code_flagged(const cgrepos_rec& row);

// The sum of the transaction-currency amounts of the order's rows whose
// charge code row in cgchcode.m has "Y" or "y" in its yes/no flag.
double order_charge_total(const char* order_no);

// A new apportionment list (CGCreateApportionmentList) with one record for
// each of the order's rows whose charge code is known, made for an enquiry
// (thresholds take their unit and hierarchy from their criteria). The
// caller frees it with cg_free_list.
LinkedList* order_charge_list(const char* order_no);

// One receipt or invoice posted against the commitments of an order line:
// the posted total spread over the line's coding lines by their share of the
// line total, the new outstanding value of the line, history rows, project
// commitments and the remainders of the rounding.
#pragma once

#include <functional>
#include <string>

#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"

struct order_line_posting {
  bool gross = false;        // nlcohisg.m and prcog.m instead of nlcohis.m and prco.m
  int handle = -1;           // the commitment table
  int vote_handle = -1;      // the vote ledger's copy, -1 for none
  const pohead_rec* header = nullptr;
  const podet_rec* line = nullptr;
  const char* requisition_link = nullptr;
  int decimals = 2;          // value decimals
  int posting_type = 2;      // 2 "G" received, 3 "A" invoiced
  std::string reference;     // goods-received or invoice number
  bool history_rate = false; // the history rows take rate (the invoice's)
  double rate = 1;
  bool fulfilled = false;
  double total = 0;          // the signed posted total, uplifted
  // The line's new outstanding value from the first coding line's current
  // one: 1 with the value when it changes; empty for no change.
  std::function<int(double current, double* result)> outstanding;
  bool deferred = false;     // history rows go to the deferred invoice links
  std::string invoice_reference;
  bool mark_project_fulfilled = true;
  bool invoice_project_amounts = false;  // the history base to the BOM link
};

// 1 done, 0 when a commitment row was missing (rows written for earlier
// coding lines stay).
int post_order_line_event(const order_line_posting& posting);

// Building a planning batch: the orders of a selection taken into the batch
// with the transport detail rows of their lines, and single orders added.
#pragma once

#include <set>
#include <string>

#include "src/release/planning_export/planning_selection.h"
#include "src/release/transport/transport_tables.h"

struct ophead_rec;
struct ophead_xstruct;
struct slcust_xstruct;

// Selects the orders into the batch in one transaction, writes (new_batch)
// or rewrites the batch row, prints the batch and logs it; "no_items_selected"
// and no batch row when nothing qualified. When amending (not new_batch) the
// print marks the rows added by this run.
void build_planning_batch(tpexpb_rec& batch, const tplan_selection& selection, bool new_batch);

// The order's lines into the batch: -1 when at least one qualified. The
// order's detail row collects their quantities (written for an order planned
// as a whole). defaults: the customer's defaults when the order's plan comes
// from them, else null. line_key: only that line when not empty. added: the
// detail keys written, when amending.
int add_order_lines_to_batch(const ophead_rec& header, const ophead_xstruct& header_ext, const tpexpb_rec& batch,
                             const tplan_selection& selection, const slcust_xstruct* defaults,
                             optrnsd_rec* order_detail, const char* line_key, std::set<std::string>* added);

// The batch's "batch_info" entry in the system log.
void tplan_log_batch(const tpexpb_rec& batch, int orders, double total1, double total2);

// What one issue from the cost queues carries from QueueIssue to the
// routines that take the quantity (IssueBatches, IssueWithoutQueues and the
// transfer's receipt), set at the start of every QueueIssue.
#pragma once

#include <string>

#include "platform/globals/status.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"

struct issue_state {
  bool second_set = false;  // "x": scque.m, scquea.m, scalloc.m (and schst.m)
  bool outbound = false;    // module "ou" with outbound publishing: taken as "st"
  bool warn = true;         // "issue_reduced" may be shown
  bool expiry = false;      // "STEXPIRY" "YES"
  // The project whose reservations the issue may use, the module and the
  // document reference of the call (for the reservation audit rows).
  std::string project;
  std::string module;
  std::string document;
  std::string alloc_reference;  // "%c%s" of S and W with the reference; empty for others
  std::string batch;            // the batch named by a return to a supplier (B)
  std::string transfer_text;    // T, N: replaces both transfer narratives when not blank
  // The lot and pallet a search of the batch selection screen found, for
  // the bins of the rest issued automatically.
  bool lot_pallet_filter = false;
  std::string lot, pallet;
};
issue_state& CurrentIssue();

// One call's figures, shared by the passes and the routines that take the
// quantity from a queue record or from stock without queues.
struct issue_call {
  char letter[2];         // upper case; the second set is in the state
  const char* module;
  int stock_handle;
  stock_rec* stock;
  const char* date;
  const char* account;
  std::string reference;  // as history and memo rows carry it
  const char* history_type;
  const char* destination;  // T, N: warehouse and product received into
  const char* memo_text;
  const char* batch_text;
  const char* time_text;
  int* abort_flag;
  const char* project;
  int decimals;
  std::string to_narrative;    // history of the issue
  std::string from_narrative;  // history of the transfer's receipt
};

// The narratives of the call: for transfers the transfer text, else
// "to_warehouse" with the destination and "from_warehouse" with the stock
// row's warehouse; for other letters the narrative given. Cut to 60.
void SetIssueNarratives(issue_call& call, const char* narrative);

bool IsTransfer(const issue_call& call);

// Reads the stock row of the call again, with its lock unless told
// otherwise (the caller keeps holding it); in transaction mode a failure
// sets the abort flag. True when read.
bool RelockIssueStock(const issue_call& call, int lock = lockflag::lock);

// The project details the cost-element lists take for what a record of
// the queue gave (queue key null: an item without queues): the record's
// stquepr.m row for W of "bm" and for J, the receiving project of the stock
// settings for K, none for the other letters.
stquepr_rec IssueProjectLayer(const issue_call& call, const char* queue_key);

// Receives a transferred quantity into the destination's queue (QueueReceipt
// with the source record's attributes; null source: none). The destination
// row is read with its lock (without in transaction mode), asking while
// another user holds it; a missing one shows "stock_gone" and nothing is
// received. The quantity received; afterwards the call's own stock row is
// read again with its lock.
double ReceiveTransfer(const issue_call& call, const stque_rec* source, const queue_xstruct* source_extension,
                       double quantity);

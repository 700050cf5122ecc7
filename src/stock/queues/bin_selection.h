// Bin selection: where stock is held in bins and allocations and issues go
// bin by bin ("STBINISS"), the product's usable queue records are gathered
// per bin and the quantity is spread over the bins in the order of zone,
// priority and bin code; the bins are then taken one after the other.
#pragma once

#include <string>
#include <vector>

#include "src/stock/rows/stock_table.h"

// One bin of the list.
struct BinEntry {
  std::string sort_key;     // zone (with "STBINZONE" "YES"), priority, bin code
  std::string bin;          // 10 characters
  std::string description;  // from the bin master
  std::string zone;         // 6 characters; blank without zones
  std::string priority;     // 4 characters; four spaces when blank
  double available = 0;     // free quantity of the bin's usable queue records
  double chosen = 0;        // quantity to take from the bin
};

// The bins of one selection in list order, and the one taken now.
struct BinList {
  std::vector<BinEntry> entries;
  int current = -1;
};

// The bin choice of the movement in hand, set afresh by every QueueAllocate
// and QueueIssue and put back once it ends: the operator chooses the bins on screen (F7 at
// "select_batorbins"), or the movement goes without bins.
struct bin_issue_flags {
  bool choice = false;
  bool off = false;
};
bin_issue_flags& BinIssueFlags();
// Bins chosen automatically for the next movement: bin selection on, the
// operator's choice off.
void BinIssueAutomatic();
// The bin choice of one movement: automatic at its start, and again once it
// ends, so that no later movement (a despatch's own allocation) meets the
// bin screen or bins off that the operator chose for this one.
class MovementBinChoice {
 public:
  MovementBinChoice() { BinIssueAutomatic(); }
  ~MovementBinChoice() { BinIssueAutomatic(); }
  MovementBinChoice(const MovementBinChoice&) = delete;
  MovementBinChoice& operator=(const MovementBinChoice&) = delete;
};

// True when allocations and issues go bin by bin: bins in use ("DA0771",
// bin control not none), "STBINISS" "YES" and not switched off for the
// movement.
bool BinIssueActive();



// Builds the list from the queue records of the stock row that the
// selection letter may take (0 an allocation; R, S, V ... an issue; "B" the
// given batch only; "R" also what the allocation reference holds on a
// record, and with the attribute test only records of the lot and pallet)
// and spreads the quantity over it. With the bin choice the operator first
// chooses bins and quantities on screen ("browse_wh_stock_bins"); what is
// still to choose after that is spread. The first bin with a chosen
// quantity becomes current: its code and quantity are handed out (blank and
// 0 when none, so that records of any bin may be taken). 1, or 0 when the
// operator abandoned the choice or the queue could not be read.
// With the question's name, the choice met inside the transaction of a
// caller that can run its document again (stock_questions.h) is put off
// (0 with *put_off set: the movement stops, nothing taken) and shown once
// the transaction is rolled back, on the list as gathered; run again, the
// movement takes the bins chosen when each still has as much available as
// was chosen from it, else the screen is put off again.
int BinSelect(char letter, int attribute_test, const char* pallet, const char* lot, const char* batch,
              const char* alloc_reference, int alloc_handle, int queue_handle, const stock_rec* stock,
              double quantity, int decimals, BinList* list, int bin_choice, std::string* bin,
              double* bin_quantity, const char* question = nullptr, bool* put_off = nullptr);

// Gathers the bin list alone: from the records the letter may take with
// their free quantities (as BinSelect), or with the letter 0 and
// every_record from all of the product's records, their remaining
// quantities in the chosen column (the bin enquiry). False when the queue
// could not be read (the operator, or the run's log, is told).
bool GatherBins(char letter, int attribute_test, const char* pallet, const char* lot, const char* batch,
                const char* alloc_reference, int alloc_handle, int queue_handle, const stock_rec* stock,
                int decimals, bool every_record, BinList* list);

// Whether the queue record's bin field holds the bin code.
bool BinIs(const char* record_bin, const std::string& bin);

// The next bin after the current one with a chosen quantity: 1 with its code
// and quantity, else 0.
int BinNext(BinList* list, std::string* bin, double* bin_quantity);

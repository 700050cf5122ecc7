// Issue of stock through the cost queues: a quantity of one product in one
// warehouse leaves stock, taken from the queue records in issue order (the
// line's own allocations first, then a project's reservations, then free
// stock), with memo and history rows, and the stock row brought up to date.
#pragma once

#include <functional>
#include <memory>
#include <string>

struct stock_rec;
struct stque_rec;

// Letters: B return to a supplier, D, I, J, K issues, N and T transfers to
// the warehouse and product the narrative argument names, R reversal, S
// sales despatch (its allocations "S" + reference first), V sale, W
// works-order issue (its allocations "W" + reference first), X issue that
// may take held stock; "x" is X on the second queue set (DA0553). The
// quantity issued (0 when refused or abandoned); its cost in the movement
// costs of stock_settings. In transaction mode a stock row that cannot be
// read again sets *abort_flag, aborts the transaction and gives 0. For T and
// N a non-blank batch text replaces both transfer narratives and is cleared.
double QueueIssue(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                  const char* date, const char* account, const char* reference, const char* history_type,
                  const char* narrative, const char* memo_text, char* batch_text, const char* time_text,
                  int* abort_flag, const char* project);

// What every round of a despatched line's issue carries, built once for the
// line: its key (the reference), the movement type and description, the
// allocation reference the memo rows carry, the order's date entered (their
// batch text), the time and the line's project.
struct DespatchIssueTexts {
  std::string reference;
  std::string history_type;
  std::string narrative;
  std::string memo_text;
  std::string date_entered;
  std::string time_text;
  std::string project;
};

// The issue of a despatched line's quantity from the queues (QueueIssue,
// letter "S", module "op", with the texts), each round's quantity rounded to
// the decimals. After a round that issued less than it asked, again(issued
// in that round, missing) says whether what is missing is asked for in
// another round. Ends at once when a round met a row it could not have in
// transaction mode (MasterOrDA0651 and *abort_flag: QueueIssue rolled the
// transaction back) or left the open transaction failed. The quantity
// issued in all rounds.
double DespatchQueueIssue(int stock_handle, stock_rec* stock, double quantity, const char* date, const char* account,
                          const DespatchIssueTexts& texts, int decimals, int* abort_flag,
                          const std::function<bool(double issued, double missing)>& again);

// The automatic issue from the queues with the state QueueIssue set: own
// allocations, bins, the project's reservations, the queue in issue order,
// and uninspected stock after the operator agrees where inspection warns.
// The quantity issued; 0 when a table it needs cannot be opened.
double IssueBatches(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                    const char* date, const char* account, const char* reference, const char* history_type,
                    const char* narrative, const char* memo_text, const char* batch_text, const char* time_text,
                    int* abort_flag, const char* project);

// The issue of an item without cost queues: the whole quantity at the
// item's costs ("STCOSTTYPE"), limited to the quantity in stock for B, D,
// I, J and X. The quantity issued.
double IssueWithoutQueues(const char* letter, const char* module, int stock_handle, stock_rec* stock,
                          double quantity, const char* date, const char* reference, const char* history_type,
                          const char* narrative, const char* time_text, int* abort_flag, const char* project,
                          const char* account);

// The "issue_reduced" warning when less was issued than asked, for callers
// that issue in transaction mode (where the issue does not warn itself);
// shown only with an operator.
void WarnIssueReduced(const stock_rec* stock, double issued, double asked);

// The project code a movement is posted to: the account itself for D, I and
// J; the customer's project for S and V (and R with DA0432); blank for the
// others. A static text that the next call overwrites.
const char* MovementProjectCode(const char* letter, const char* account);

// Carries an issue of q (given negated) into the stock row: quantity in
// stock, movement slots by letter, allocations of S and W, on order of K,
// the current period's figures, last movement date, the project's reserved
// total. Deferred (DeferStockUpdates, module "op", a pending list started)
// the changes go to the pending list instead and the row is not rewritten;
// otherwise it is rewritten and read again with its lock. 0, or -1 when it
// could not be read again in transaction mode (the abort flag is then set).
// What a sales despatch (S) adds to the stock row's allocated quantity
// beyond the line's allocation, when the stock row is read again before it
// is changed (transaction mode): despatch confirmation sets it before the
// issue, and the next update of an S issue adds it back and clears it.
double& IssueAllocationAdjustment();

// An issue whose stock row could not be updated outside a transaction
// ("stock_not_issued" with the reason): the run's open transaction, if
// any, is marked failed. In a transaction the abort flag does it.
void ReportStockNotIssued(const stock_rec* stock);

int UpdateStockAfterIssue(const char* letter, int stock_handle, stock_rec* stock, const char* date,
                          double negated_quantity, const char* module, int* abort_flag, double uninspected,
                          const char* project, double reserved);

// The issue of queue records the operator chose (the batch selection
// screen), with the arguments of IssueBatches: each record taken as the
// automatic issue takes it (the line's allocation on it first, then the
// entry's reserved and the free quantity, memo and history rows, transfers
// received), and the stock row brought up to date once at the end.
struct PlannedBatch;

class ChosenBatchesIssue {
 public:
  ChosenBatchesIssue(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                     const char* date, const char* account, const char* reference, const char* history_type,
                     const char* narrative, const char* memo_text, const char* batch_text, const char* time_text,
                     int* abort_flag, const char* project);
  ~ChosenBatchesIssue();
  // The tables of the issue; false when one cannot be opened.
  bool open();
  double issued() const;
  // The quantity taken from the project's reservations.
  double reserved_taken() const;
  int queue_handle() const;
  bool aborted() const;
  // Issues the quantity of the record (a key of another stock row is
  // refused with "que_select_error"); the reserved part comes from the
  // project's reservation row (through the open stresrv.m handle).
  void take(const std::string& queue_key, double quantity, double reserved, int reservations);
  // Issues a planned record part by part, each part read again with its
  // lock right before it is taken (a row another user holds waited on).
  // 1 taken; 0 when the record no longer holds a part (gone, or less than
  // the part), nothing of it taken; -1 when the issue failed.
  int take_planned(const PlannedBatch& batch, int reservations);
  // Ends the issue as failed: nothing more is taken, its abort flag is set.
  void fail();
  // The movement costs and the stock row after what was issued; the
  // quantity issued (0 after an abort in transaction mode).
  double finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The quantity the current issue's allocation reference holds on the
// record: 0 without a reference or when nothing of the record is allocated.
double LineAllocatedOnRecord(const stque_rec* record);

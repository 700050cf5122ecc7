// The operator's choice of the queue records an issue takes ("batch_select").
#pragma once

struct stock_rec;
struct IssuePlan;

// With the arguments of IssueBatches: the operator chooses up to the array's
// rows of queue records in one of the orders "LESB", checks or amends their
// quantities and confirms; the records are issued as the automatic issue
// would. Rounds repeat until the quantity is issued; F4 hands the rest to
// IssueBatches. The quantity issued, both parts together.
double SelectBatchesToIssue(const char* letter, const char* module, int stock_handle, stock_rec* stock,
                            double quantity, const char* date, const char* account, const char* reference,
                            const char* history_type, const char* narrative, const char* memo_text,
                            const char* batch_text, const char* time_text, int* abort_flag, const char* project);

// The screen run for a plan (src/stock/queues/issues/issue_plan.h), with no
// transaction open: nothing is issued or held, each round's choice joins
// the plan and later rounds see what earlier ones took. False when a table
// it needs cannot be opened (the plan then takes nothing).
bool PlanBatchesToIssue(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                        const char* date, const char* account, const char* reference, const char* history_type,
                        const char* narrative, const char* memo_text, const char* batch_text, const char* time_text,
                        int* abort_flag, const char* project, IssuePlan* plan);

// The plan issued part by part as the screen split it, then the rest as
// the screen was left (F4: automatically). Each record planned is read
// again with its lock right before its take: where one no longer holds its
// allocated, reserved or free part, nothing more is taken and the answer
// is -1 (what was taken stands until the caller rolls it back; a caller
// that cannot put the question off again has the issue fail instead). A
// row held past the wait, or a table that fails, ends the issue failed.
double IssuePlannedBatches(const IssuePlan& plan, const char* letter, const char* module, int stock_handle,
                           stock_rec* stock, double quantity, const char* date, const char* account,
                           const char* reference, const char* history_type, const char* narrative,
                           const char* memo_text, const char* batch_text, const char* time_text, int* abort_flag,
                           const char* project);

// The browse filters of the screen by movement letter (1 shows the row).
int IssueBrowseFilter(char* row);
int TransferBrowseFilter(char* row);
int ReturnBrowseFilter(char* row);

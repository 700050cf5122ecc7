// Document number ranges: the next number of a range for a document date.
#pragma once

struct ceirang_rec;
struct ceirand_rec;

// The next number of the range (series and sub-code) for a document dated
// on the date: taken from the first sub-range effective that day, whose next
// number advances (a sub-range whose end number was given passes on to the
// next one with status 3, stops the range with 4 or 5, and goes on giving
// numbers otherwise). The number (prefix and counting part) into number and
// the sub-range's text into detail (22 bytes each at least); the user,
// application and time of the taking are kept on the sub-range and, unless
// DA0838 or DA0789 is installed, in an audit row of cerefa.m written in the
// same transaction. A date before the sub-range's last date gives -1 after
// "eff_out_of_order" under DA0838 or DA0789; otherwise, when the range asks
// for it, the operator confirms with F9 (nothing held meanwhile: the
// sub-range is then read again and checked again as it stands, and asked
// about again only if its last date moved). While a range_date_answers_scope
// stands, an answer already given for the sub-range, the document date and
// the sub-range's last date as it stands is taken without asking (see
// range_date_rerun_scope for the question met inside a document's
// transaction). 1 when a number was given, 0 when none
// could be (the reason on the system log's form "sys_form"; nothing is
// logged for a question put off).
int next_range_number(const char* series, const char* sub_code, char* detail, const char* application,
                      char* number, const char* date, const char* first_reference, const char* second_reference);

// 1 when the range can give count numbers for a document dated on the date,
// counting on through the later sub-ranges in force that day (a sub-range
// of status 4 that runs out stops the count); 0 otherwise, after the pop-up
// "not_enough_refnos" with the numbers found and needed and the reason on
// the system log. The check comes before the documents' transactions: the
// earlier-date question is asked there, unless an answer is kept; while a
// range_date_answers_scope stands an F9 given is kept for the numbers taken
// afterwards (until the sub-range's last date moves). Changes no row.
int check_range_numbers(const char* series, const char* sub_code, const char* date, int count);

// The work number (22 bytes) after its alphanumeric step: its counting part
// (the number-length characters after the prefix length) advanced under the
// range's mask with the markers of system key "STSNCHAR", after the
// sub-range's prefix.
void increment_range_number(char* work_number, const ceirang_rec& header, const ceirand_rec& detail);

// While one stands (a run that checks its ranges before its documents, or
// documents run again), the answers to the earlier-date question are kept
// as next_range_number says; the outermost's end forgets them.
class range_date_answers_scope {
 public:
  range_date_answers_scope();
  ~range_date_answers_scope();
  range_date_answers_scope(const range_date_answers_scope&) = delete;
  range_date_answers_scope& operator=(const range_date_answers_scope&) = delete;
};

// The earlier-date question of a sub-range met inside a document's
// transaction, while one of these stands (the caller can run its document
// again): it is not asked there, since the operator's wait would hold the
// document's rows. The routine that met it gives no number (0, with nothing
// logged and no pop-up) and the question waits: the caller rolls the
// document back, asks it with range_date_ask_waiting (no transaction open)
// and runs the document again from its start in a new transaction, where the
// answer given is taken while the sub-range's last date is the one the
// operator saw; where another user moved it meanwhile, the question waits
// again. Without a scope, or with no transaction open, the question is asked
// where it is met, as before. Scopes nest; the outermost's end drops a
// question still waiting. It keeps the answers as a range_date_answers_scope.
class range_date_rerun_scope {
 public:
  range_date_rerun_scope();
  ~range_date_rerun_scope();
  range_date_rerun_scope(const range_date_rerun_scope&) = delete;
  range_date_rerun_scope& operator=(const range_date_rerun_scope&) = delete;

 private:
  range_date_answers_scope answers_;
};

// Whether an earlier-date question waits for the document's rollback.
bool range_date_question_waiting();

// Asks the waiting question (the first one met), with no transaction open,
// and keeps its answer for the document's run again: F9 while the last date
// stays as shown, any other key for the rest of the document's run again
// (every meeting of the question in it refuses; the outermost scope's end
// drops the refusal). False when none waited.
bool range_date_ask_waiting();

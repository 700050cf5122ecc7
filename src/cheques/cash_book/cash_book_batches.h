// Cash-book batches: their numbers ("CBLASTPAY", "CBLASTREC"), the lock
// marker row that holds a batch for one operator, the batch audit row and
// the check of an existing batch.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "src/tables/cash_book/cash_book_rows.h"

inline constexpr int cbbataud_file = 697;

#pragma pack(push, 1)
// The last action on a batch: "A" opened and left, "E" a document saved,
// "D" deleted, "P" posted.
struct cbbataud_rec {
  char batch[9];  // key 1
  char pad_9;
  char kind[2];  // "P" payments, "R" receipts
  char action[2];
  char rest[10];
};
#pragma pack(pop)
static_assert(sizeof(cbbataud_rec) == 24);
static_assert(offsetof(cbbataud_rec, kind) == 10);
static_assert(offsetof(cbbataud_rec, action) == 12);

// The next batch number of the mode ('P' "CBLASTPAY", 'R' "CBLASTREC"),
// eight digits: one more than the key (1 after 99,999,999 or more), past
// every number a batch row already starts with; the key is rewritten at
// once. Empty after "syskey_unavailable" (no such key) or when the key or
// the batch table cannot be read or rewritten.
std::string next_batch_number(char mode);

// The key of a batch's lock marker: the batch number padded to 32.
std::string batch_marker_key(const char* batch);

// Takes the batch for this run: a run lock on the batch number, held by
// this process among all the company's (on any machine) until batch_unlock
// or its end, and the marker row (status "n", kind the mode), written when
// missing in a transaction of its own that is committed at once. A marker
// left by a run that ended (killed, or its machine went down) holds nothing:
// only the run lock says who holds the batch. Taken again by the run that
// holds it, 1 at once. 1 taken; 0 after "batch_lock" when another live run
// holds it, or when the lock or the table fails.
int batch_lock(const char* batch, char mode);
// Gives the batch up: deletes this run's marker row (a batch whose posting
// began keeps it as that mark) and lets the run lock go. 1 done (nothing
// to do for a batch this run does not hold), else 0.
int batch_unlock(const char* batch);
// The marker's status (" " when there is none), for the "post_crash" and
// "batch_number_used" tests; sets it when status is given (in the open
// transaction when there is one, else in its own). 1 set, else 0.
char batch_marker_status(const char* batch);
int batch_marker_set_status(const char* batch, char status);

// A row of a document with its extension record (the extension tables
// active by the feature switches; the record is left as it is when none
// is, and not read when null): 1 read, 0 missing, -1 the table failed.
// Mode 'D' reads the row of the key, 'N' the row after the table's
// position (the key of 'D' reads or of FileFindKey).
int batch_row_read(const char* key, cbbatch_rec* row, cbbatch_xstruct* extension, int lock, char mode = 'D');
// Hands each document row of the batch (its marker left out), in key order
// and each read once, with its extension record (zeroed where no extension
// table is active) to each, until each answers false. 1 when every row was
// handed, 0 when each stopped, -1 when the table failed (the status in the
// status code).
int batch_rows_each(const char* batch, const std::function<bool(const cbbatch_rec&, const cbbatch_xstruct&)>& each);
// Writes the row, or rewrites it when its key is stored: 1 done, else 0.
int batch_row_store(cbbatch_rec* row, cbbatch_xstruct* extension);
// Deletes the row of the key with its extension rows: 1 done (or none
// there), else 0.
int batch_row_delete(const char* key);

// Whether a document of the batch has a VAT register closed for its
// effective date (vat_reg_closed shows the first): -1 when one has (or the
// batch cannot be read), 0 when every register is open.
int batch_vat_registers_open(const char* batch);

// Deletes every document row of the batch (its marker stays) in one
// transaction; the keys of the documents' header rows go into documents
// when given. 1 done, else 0 with nothing deleted.
int batch_delete_rows(const char* batch, std::vector<std::string>* documents = nullptr);

// Writes or rewrites the batch's audit row with the action. 1 done.
int batch_audit_write(const char* batch, char mode, char action);
// The same for an event of the batch that stands either way: a row that
// cannot be written is told in the log ("aud_fail_write_event"), not hidden.
void batch_audit_note(const char* batch, char mode, char action);
// Whether the batch has an audit row (-1 the table fails).
int batch_audit_exists(const char* batch);

// What a batch holds: its documents (header rows), their total, the first
// document (type, dates, bank) and whether their effective years or periods
// differ.
struct batch_summary {
  int documents = 0;
  double total = 0;
  bool several_periods = false;
  cbbatch_rec first{};
};
// Reads the batch into the summary: -1 read, 0 when the table fails.
int batch_summarise(const char* batch, batch_summary* summary);

// check_batch: an existing batch must be of the mode's kind ("receipts_batch"
// for payments on a receipt batch, "payment_batch" the other way) and not
// posted ("batch_number_used"); one marked posting-started warns
// "post_crash". -1 usable (the summary filled), 0 refused.
int check_batch(const char* batch, char mode, batch_summary* summary);

// Whether the entered period may be posted to: the current one, the next
// one, or "01" when the current one is the year's last period.
bool posting_period_allowed(const char* entered, const char* current, const char* last);

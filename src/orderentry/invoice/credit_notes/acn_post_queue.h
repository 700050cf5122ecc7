// The automatic credit notes a print-and-post run queues for matching
// against the invoices they credit: the run's work file, one work row per
// credit note, and the numbers of the journal batches they go into.
#pragma once

#include <cstddef>
#include <string>

struct ophead_rec;
struct ophead_xstruct;

#pragma pack(push, 1)
struct acn_work_row {
  char account[10];         // key, with the two references: the credit note's ledger account
  char credit_reference[12];  // the credit note's invoice reference
  char invoice_reference[12]; // the credited invoice's ledger item reference
  double amount;
};
#pragma pack(pop)
static_assert(sizeof(acn_work_row) == 42);
static_assert(offsetof(acn_work_row, credit_reference) == 10);
static_assert(offsetof(acn_work_row, invoice_reference) == 22);
static_assert(offsetof(acn_work_row, amount) == 34);

// Creates the run's work file "jr%05d.t" in the work directory ("WORKDD"),
// its rows in the order of their accounts; its path, empty when it cannot
// be created.
std::string acn_work_file_create();

// Queues a credit note whose items are to be matched with its invoice: -1
// when a work row was written; 0 when the note is not matched, posting is
// off or the invoice's ledger item is no longer open (both logged).
int acn_post_queue(const ophead_rec* credit_note, const ophead_xstruct* credit_extension, int posting, double amount,
                   const std::string& work_file);

// The next free journal batch number after "SLLASTJRN" (9999 is followed by
// 1), written back: -1 with the four digits in number (5 bytes), 0 when the
// record is held or missing or every number is taken (told once the
// caller's transaction is over).
int acn_batch_number(int sysdir, int journal, char* number);

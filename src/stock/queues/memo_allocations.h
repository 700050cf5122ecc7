// Memo allocation rows: which cost-queue record an issued quantity came from
// and for which document, in the memo table of the issuing module.
#pragma once

struct stque_rec;
struct stmem_rec;

// Writes one memo row of the quantity taken from the queue record ("op"
// into opmem.m, "bm" into bmmem.m, any other module into stmem.m). A null
// serial or lot number takes the queue record's; the second reference is
// not kept. 0 written (or the record's counters were used up, "no_more_queue"),
// -1 refused or not written (quantity not above 0, "bad_memo_qty", the table
// did not open or could not be read, or the row could not be written).
int WriteMemoAllocation(const char* module, const stque_rec* queue, double quantity, const char* date,
                        const char* account, const char* reference, const char* batch_text, const char* memo_text,
                        const char* serial_no, const char* lot_no, const char* second_reference,
                        const char* time_text);

// The order line's serial numbers (opserial.m, by the line key) each give a
// memo row of 1, up to the quantity; each number used is deleted. A number
// whose memo row could not be written is kept, and so are those after it.
void WriteSerialMemos(const char* module, const stque_rec* queue, double quantity, const char* date,
                      const char* account, const char* line_key, const char* batch_text, const char* memo_text,
                      const char* lot_no, const char* second_reference, const char* time_text);

// The handle of the module's memo table, opened at its first use and kept
// open for the run (each module's its own). Negative when it does not open.
int OpenMemoTable(const char* module);

// The counter of the queue record's next memo row: 999999 for its first,
// else one below the lowest it has; negative when they are used up, and
// kMemoCounterFailed when the memo table could not be read (told).
inline constexpr long kMemoCounterFailed = -2;
long NextMemoCounter(int handle, const char* queue_key);

// Writes the row with its extension record (the transaction time). A key
// another user took first takes the next counter. A row that cannot be
// written ends the run in transaction mode ("memo_write_error", the caller's
// transaction is then never committed); outside one the message is shown
// and the issue goes on. 0 written, 1 not for want of a free counter
// ("no_more_queue"), -1 not written.
int WriteMemoRow(int handle, int file, int extension_file, stmem_rec* row, void* extension, const char* queue_key);

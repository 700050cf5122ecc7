// The cash-book payment and receipt entry: batches of payments ("P") or
// receipts ("R") against a bank account, entered, printed and posted.
#pragma once

// The program. A batch number handed in is taken once without asking. Any
// mode but "P" or "R" ends the run after "param_invalid" with the status of
// a refused argument. Ends through finish.
[[noreturn]] void pay_receipt_entry(const char* mode, const char* batch_number);

// A receipt's questions put off (queue_receipt.h) as the receipt's own
// routines see them: the batch form and the serial numbers' question ask
// here whether they may wait, and what was answered at an earlier showing.
// Their names carry the line the caller's StockQuestionsOf names.
#pragma once

#include <functional>
#include <string>

// Whether the caller of the receipt can run it again at all.
bool ReceiptPutOffStanding();
// Whether a question met now is put off (ReceiptPutOffMeet).
bool ReceiptPutOffNow();
// The answer given for the question at its showing: false when none.
bool ReceiptPutOffGiven(const char* question, std::string* answer);
// The question met: the receipt is refused, and `ask` shows it once the
// owner has rolled the transaction back, answering as the routine takes
// the answer back.
void ReceiptPutOffMeet(const char* question, std::function<std::string()> ask);
// The same for a question answered by a key: the key given, taken once
// (a question met again is asked again), and the question met.
bool ReceiptPutOffAnswer(const char* question, int* answer);
void ReceiptPutOffMeetKey(const char* question, std::function<int()> ask);

// The put-off of a receipt's questions (ReceiptQuestionsPutOff,
// queue_receipt.h) as the receipt's own routines see it: the batch form and
// the serial numbers' question ask here whether they may wait, and what
// was answered at an earlier showing.
#pragma once

#include <functional>
#include <string>

#include "src/stock/queues/queue_receipt.h"

// Whether a put-off stands and a transaction is open: a question met now
// is not asked but met (ReceiptPutOffMeet).
bool ReceiptPutOffNow();
// Whether a put-off stands at all.
bool ReceiptPutOffStanding();
// The answer given for the question at its showing, taken: false when none.
bool ReceiptPutOffGiven(const char* question, std::string* answer);
// The question met: the receipt is refused, and `ask` shows it once the
// owner has rolled the transaction back, answering as the routine takes
// the answer back.
void ReceiptPutOffMeet(const char* question, std::function<std::string()> ask);
// Whether the receipt being run met a question and is to stop.
bool ReceiptPutOffMet();

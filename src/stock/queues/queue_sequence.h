// Sequences of cost-queue keys: six characters after the warehouse and
// product whose ascending order is the issue order, either numeric
// ("000000" to "999999") or a base-93 code of the receipt's moment and a
// counter. One form holds for a whole queue table.
#pragma once

constexpr long long kQueueSeqValueLimit = 6956883693LL;  // 93^5

// The next sequence (six characters, a static buffer) for the warehouse and
// product text (22 characters), or null when none is left or the queue rows
// cannot be read (the status in the status code). A handle below 0
// opens stque.m in the stock directory, kept for the run. The date and time
// texts are the receipt's, used with feature switch "DA0526".
const char* NextQueueSequence(int handle, const char* stock_key, const char* date_text, const char* time_text);

// The first sequence at or after the one in seq that has no record, written
// into seq; null when none, or when the rows cannot be read.
char* NextFreeQueueSequence(int handle, const char* stock_key, char* seq);

// Whether the queue table uses date-time sequences; decided once per run
// from rows that could be read (a failed read decides nothing: 0 then).
int QueueSeqIsDateTime();
void ResetQueueSeqMode();

// A date-time sequence of the day and the current time (or the time text
// with "DA0526") into out (7 bytes); waits for the next second when 93
// sequences of this one were made. 0, -2 when the value does not fit, -1
// when the time text's second is used up (waiting cannot change it).
int DateTimeQueueSequence(char* out, const char* stock_key, long day, int ascending, const char* time_text);

// Encodes value x 93 + counter in six base-93 characters into out (7 bytes).
// 0, -1 when the value's 93 counters are used up, -2 when the value needs
// more than five digits.
int EncodeQueueSequence(char* out, const char* stock_key, long long value, int ascending);

// Steps the six characters one place up (ascending) or down: 0, or -2 when
// the step carries past the first character.
int StepQueueSequence(char* seq, int ascending);

// Number series: running numbers kept as counter system keys in sysdir.m,
// advanced under the counter row's lock so that no two users get one number.
// A format key marks with its first run of "#" the positions that count.
#pragma once

// Longest number of a series: the value field of a sysdir.m row.
constexpr int kSeriesMaxWidth = 31;

// Adds one to the count characters from the 1-based position start, from the
// right: letters roll over within their case ("z" to "a", "Z" to "A"), digits
// "9" to "0", carrying left; other characters are passed over. Nothing left
// of the range changes, so a full range wraps. -1 when a letter or digit was
// changed, 0 when the range holds none.
int AdvanceAlnum(char* text, int start, int count);

// The 1-based start and the length of the format's first run of "#"; without
// "#", the start one past the end and the count 0.
void SeqFormatMask(const char* format, int* start, int* count);

// The routines below take the series' width (1 to kSeriesMaxWidth) and an
// output of width characters and a NUL. -1 when a new number was produced
// and stored (output holds it), 0 otherwise: the counter is then unchanged
// and the output holds the stored number padded or cut to width (blanks when
// the counter is missing). The status code is that of the final unlock.

// Advances a plain counter over its whole width on the shared sysdir.m handle.
int NextSeqKey(const char* counter_key, char* output, int width);
// Advances a counter at the positions its format key marks.
int NextFormatSeqKey(const char* counter_key, const char* format_key, char* output, int width);
// As NextFormatSeqKey on a sysdir.m handle of its own, committed at once in a
// discrete transaction on the master database or with DA0651; while the row
// is locked the operator is told ("record_locked") and it is read again.
int NextFormatSeqKeyOwn(const char* counter_key, const char* format_key, char* output, int width);
// The plain counter on a sysdir.m handle of its own, advanced over width
// characters in a discrete transaction whatever transaction the caller is
// in, the locked row read again at once until it is free. 1 with the new
// number in the output (width characters and a NUL); 0 when the counter is
// missing, too long for the width, holds no letter or digit or could not be
// rewritten, the counter then unchanged.
int NextSeqKeyOwn(const char* counter_key, char* output, int width);
// Reserves count numbers: the output gets the first, the counter keeps the
// last. A count of 1 or less is NextFormatSeqKey.
int NextFormatSeqKeyBlock(const char* counter_key, const char* format_key, char* output, int width,
                          int count);
// The number after the given one under the format key, storing nothing.
// -1 with the output set when advanced, else 0 and the output untouched.
int FormatSeqNext(const char* number, const char* format_key, char* output, int width);

namespace number_series {

// Advances a counter (format_key null: over its whole width) on a sysdir.m
// handle of its own, in a discrete transaction when asked. Attended, a locked
// row is told to the operator ("record_locked") before each new try and the
// switch decides the messages; unattended, it is read again at once and
// nothing is shown. The result as NextFormatSeqKey's. A block above 1 takes
// that many numbers (the output the first, the row the last); stored, when
// given, receives the number the row held before.
int advance_on_own_handle(const char* counter_key, const char* format_key, char* output, int width,
                          bool discrete, bool attended, int block = 1, char* stored = nullptr);

}  // namespace number_series

// The run-wide switch of this layer's messages (on at start): action 1 sets
// it to value, 2 sets it on, any other only reads. The switch.
int SeqKeyMessagesOn(int action, int value);

// The posting group number of a ledger posting ("sl", "pl", "cb", another
// code, or "" for always), 10 characters; "UNDEFGROUP" when the ledger posts
// no groups or the group counter could not be advanced. Valid until the
// next call.
const char* NextNLGroupNo(const char* ledger);

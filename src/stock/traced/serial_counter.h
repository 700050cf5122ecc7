// Serial numbers: their format, the company's counter "STSNNEXT" and the
// numbers reserved ahead in transaction mode.
#pragma once

// 0 when the serial number fits the format, 2 when it does not. Under the
// first placeholder character a letter or a blank, under the second a digit
// or a blank, elsewhere the same character; both end together (trailing
// blanks do not count). An empty format fits everything.
int SerialMatchesFormat(const char* format, const char* placeholders, const char* serial_no);

// The next generated number outside transaction mode: the counter's value is
// handed out and the counter counted up by the format. The format (21
// bytes), the counter (31) and the number (21) come out. 0 done; 1
// "STSNFORMAT" or "STSNNEXT" missing, or the number empty; 2 the counter does
// not fit the format.
int NextSerialNumber(char* format, const char* placeholders, char* counter, char* serial_no);

// Transaction mode: the successors of the counter are reserved in a
// discrete transaction of their own, the counter left at the last one, so
// that they stay used when the receipt's transaction is aborted.
// True when the full count was reserved into the list.
bool ReserveSerialNumbers(int count, const char* placeholders);
// Creates the list (freeing an earlier one) and reserves the count.
bool ReserveSerialList(int count, const char* placeholders);
// The first (first set) or next reserved number (21 bytes); when the list is
// used up it is freed and the count still needed reserved anew. 0 done, 1
// none.
int TakeReservedSerial(bool first, char* serial_no, int still_needed, const char* placeholders);
void FreeSerialList();

// The operator's entry of serial numbers: typed one a line, or filled as a
// range counted up by the serial-number format.
#pragma once

struct stock_rec;
struct stque_rec;

constexpr int kSerialLines = 40;     // lines of the entry form at most
constexpr int kSerialLineBytes = 22;  // a line as kept: 20 characters, end zero, spare
using SerialLines = char[kSerialLines][kSerialLineBytes];

// Form "serial_numbers" for the units still to receive: F9 accepts the
// numbers when none repeats, none is refused (SerialNumberUsable) and there
// are no more than units; F8 checks without leaving; F4 fills a range; F5
// starts again; F1 gives up (0). The count of numbers entered.
int SerialEntryForm(const char* letter, int queue_handle, const stock_rec* stock, const stque_rec* record,
                    SerialLines& lines, int units);

// Form "serial_number_range": the format (shown from format on the first use
// of a serial entry screen and kept there), the first and last numbers and a
// quantity (at most max_count). On F9 the blank lines from the first blank
// one receive the first number and its successors until the count, the last
// number (included) or the end of the lines. The count of lines filled (0 on
// F1, or with "serial_page_full" when no line is blank).
int SerialRangeEntry(int line_count, int max_count, SerialLines& lines, char* format, bool first_time);

// Reading a bill's lines, as the works-order explosion and the cost lines
// both walk them: bill keys, reads by exact key, and the next line of a
// bill.
#pragma once

#include <string>

#include "src/discounts/bundles/bundle_tables.h"

constexpr int wo_bill_key_length = 22;   // warehouse and assembly
constexpr int wo_bill_line_prefix = 26;  // with the line number and sub-position
constexpr char wo_bill_open_ended[] = "999999";

// A text as a blank-padded bill (or stock) key of 22 characters.
std::string wo_bill_key(const char* text);

// A row by exact key through the handle: 1 found, 0 missing, or the storage
// failure.
int wo_row_read(int handle, const char* key_text, int lock, void* row, int length);

// The next line of the bill at or after the key (the exact key first when
// asked); false at the bill's end. A storage failure in *status.
bool wo_bill_line_next(int handle, char* key, bool exact_first, const std::string& bill, bmassd_rec* line,
                       int* status);

// The checks and texts of a warehouse's bins: the bin code against the bin
// format, the zone, the status text and the print of one bin.
#pragma once

#include "src/stock/rows/bin_tables.h"

// Checks the bin code (10 characters and the end) against "STBINFMT" and
// "STBINCHAR"; a check letter the format asks for is put in. -1 valid, 0
// refused ("bin_digit_bad", "bin_format_bad" with the format, or
// "binok_return_bad", shown when popup is set). A blank format takes any code.
int BinCodeValid(char* bin, int popup);

// -1 when the zone is blank or a narrative code of type "074", else 0 after
// the pop-up "bad_binzone", or "narr_code_not_read" with the status when the
// codes cannot be read.
int BinZoneValid(const char* zone);

// The bin's status as a text of 9 characters: "active", "empty" or "full";
// 9 blanks for any other status.
void BinStatusText(char* destination, const stkbin_rec* row);

// Prints the bin in the block of the print form in use.
void PrintBinDetails(const char* block, const stkbin_rec* row);

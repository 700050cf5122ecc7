// Browse columns of values that the screen library's column types do not
// show: 16- and 32-bit integers and day numbers held as text, read from the
// browsed row at a column's place by a display routine of that column.
#pragma once

constexpr int BROWSE_NUMBER_COLUMNS = 20;  // columns 1 to 19 of a browse

// An integer column (type 51 a 16-bit integer, any other a 32-bit one) at
// the row's offset, right-aligned in the width.
void BrIntegerColumn(int column, const char* heading, int offset, int type, int width);
// A date column of a day number held as text of the length at the offset.
void BrDayTextColumn(int column, const char* heading, int offset, int length);

// A from-to range of one column on a table handle, as operators enter it.
#pragma once

#include <string>

// Later reads of the handle return only rows whose column lies in the range;
// a blank bound, or a "to" bound of the highest character throughout, leaves
// that end open. Values are compared as data, never read as query text, and
// only the table's own columns are accepted. 0.
int set_range_filter(int handle, const char* column, const char* from, const char* to);

// The same kind of range as a condition for a server table's reads
// (DBFilter): "(substr(column, 1, width) >= 'from' AND ... <= 'to')", the
// lower bound fitted to the width and both quoted as literals of the text. It holds for every
// row whose column, fitted to the width, lies from the fitted lower bound to
// the upper one (as the callers' row tests compare), so that those tests
// still judge each row read.
std::string range_condition(const char* column, int width, const char* from, const std::string& to);

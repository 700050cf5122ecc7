// A from-to range of one column on a table handle, as operators enter it.
#pragma once

// Later reads of the handle return only rows whose column lies in the range;
// a blank bound, or a "to" bound of the highest character throughout, leaves
// that end open. Values are compared as data, never read as query text, and
// only the table's own columns are accepted. 0.
int set_range_filter(int handle, const char* column, const char* from, const char* to);

// The address column of the customer, supplier and general-address
// look-ups: the lines of an address joined into one text.
#pragma once

#include <string>

// The first line without trailing blanks, then each further line that is not
// blank after a ";" (alone while the text is still blank); the third and later
// lines only while the text is shorter than 60 characters; cut to 60.
// Line n starts stride bytes after line n - 1.
std::string address_column(const char* first_line, int lines, int stride);

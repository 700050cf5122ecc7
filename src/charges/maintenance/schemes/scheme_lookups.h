// Whether the codes a scheme rule or charge names are on file.
#pragma once

#include <string>

// True when a row of the table has a key (by key number) that begins with
// the code padded to the width.
bool code_on_file(int file, int key_no, const std::string& code, int width);
// A product of the stock table (key 2).
bool product_on_file(const std::string& product);

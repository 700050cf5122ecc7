// For tests: every table file of a company scanned for key texts padded
// with zero bytes where the readers' "%-n.ns" key formats build blanks.
#pragma once

#include <string>

namespace fixture {

// One line for each stored row of each table under the directory whose key
// texts (the text columns of its registered definition's keys) are faulty,
// naming the file, the key, the column and the row; "" when none is. A key
// text is faulty when the definition gives it as blank-padded and it holds a
// zero byte, or when it holds any character after a zero byte (a shorter
// text copied over a blank-padded one). A file that is not a table, or a
// table with no registered definition, has no key texts to check.
std::string zero_bytes_in_keys(const std::string& directory);

}  // namespace fixture

// For tests: every table of a company scanned for key texts padded
// with zero bytes where the readers' "%-n.ns" key formats build blanks.
#pragma once

#include <string>

namespace fixture {

// One line for each stored row of each table of the company databases
// under the directory with a zero byte in a key text (a text column of a key
// of a registered definition with blank-padded keys), naming the table by
// its path below the directory, the key, the column and the row; "" when
// there is none. The table calls store those key texts blank-padded, so a
// zero there is a row written past them. A table whose definition does not
// say its keys are blank-padded has no key texts to check.
std::string zero_bytes_in_keys(const std::string& directory);

}  // namespace fixture

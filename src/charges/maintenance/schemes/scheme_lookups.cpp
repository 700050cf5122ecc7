// Whether the codes a scheme rule or charge names are on file.
#include "src/charges/maintenance/schemes/scheme_lookups.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "src/stock/rows/stock_table.h"

// Tells whether a table holds a key that begins with a code, by reading from the padded code
// onwards and comparing the key that comes back. Empty or overlong codes are refused without a
// read.
bool code_on_file(int file, int key_no, const std::string& code, int width) {
  if (code.empty() || static_cast<int>(code.size()) > width) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-*.*s", width, width, code.c_str());
  // A copy is needed because the read puts the found key into key. The padding counts: "AB" at
  // width 4 does not match "ABCD".
  const std::string wanted(key);
  std::vector<char> row(static_cast<std::size_t>(FileRecLen(file)) + 1);
  return FileReadFrom(file, 1, key_no, key, row.data()) && std::strncmp(key, wanted.c_str(), wanted.size()) == 0;
}

bool product_on_file(const std::string& product) { return code_on_file(stock_file, 2, product, 20); }

// showrows: prints the rows of table files as named fields.
//   showrows TABLE_FILE...
// Run it from the company directory or give the files' paths (op/ophead.m).
// Exit 0 done, 1 a table that has no definition or cannot be read, 2 a
// faulty command line.
#include <cstdio>
#include <string>

#include "tools/fixture.h"
#include "tools/table_rows.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: showrows TABLE_FILE...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    try {
      std::fputs(fixture::table_rows_text(argv[i]).c_str(), stdout);
    } catch (const fixture::Error& e) {
      std::fprintf(stderr, "showrows: %s\n", e.message().c_str());
      status = 1;
    }
  }
  return status;
}

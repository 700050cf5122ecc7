// Columns of the look-up windows.
#include "src/common/browses/browse_columns.h"

#include <string>

#include "platform/core/output/messages.h"

// Looks up the heading, sets up the column and returns the next number, so calls can be chained
// and the last result less one is the column count.
int browse_column(int at, const char* caption, int width, void* value) {
  const std::string heading = fmsg(caption, 0);
  BrFormat(at, heading.c_str(), 'S', width, 0, value, 0);
  return at + 1;
}

int browse_column_fmt(int at, const char* caption, int width, BrowseFormat routine) {
  browse_column(at, caption, width, nullptr);
  brfmtfld(at, routine);
  return at + 1;
}

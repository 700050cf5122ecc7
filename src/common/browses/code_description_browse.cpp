// The look-up window of a code table with a code and a description column.
#include "src/common/browses/code_description_browse.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"

// Shows two columns that point at fields inside the caller's row buffer, which the window fills,
// so the chosen code is read from code_field afterwards. A negative handle gives 0 without a
// window.
int code_description_browse(int handle, char* code, int code_width, const char* code_caption,
                            char* code_field, int description_width, char* description_field, char* row,
                            int row_size) {
  if (handle < 0) return 0;
  const std::string code_title = fmsg(code_caption, 0);
  const std::string description_title = fmsg("description", 0);
  BrFormat(1, code_title.c_str(), 'S', code_width, 0, code_field, 0);
  BrFormat(2, description_title.c_str(), 'S', description_width, 0, description_field, 0);
  char key[121];
  // The width both pads and cuts: at width 4, "ABCDE" becomes "ABCD". A null code starts from
  // blanks.
  std::snprintf(key, sizeof key, "%-*.*s", code_width, code_width, code ? code : "");
  browse(2, handle, key, code_width, 1, row, row_size);
  if (*Getgotkey() != fkey::accept) return 0;
  // With a null code the choice is left in the row buffer alone, and the result is still 1.
  if (code) std::snprintf(code, code_width + 1, "%-*.*s", code_width, code_width, code_field);
  return 1;
}

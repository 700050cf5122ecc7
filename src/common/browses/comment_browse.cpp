// The look-up of standard comments.
#include "src/common/browses/comment_browse.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/cyclor/oi/standard_comment_row.h"

// Runs the window on a local copy of the caller's row and hands the copy back only after the
// accept key, so a cancelled look-up changes nothing for the caller.
int comment_browse(int handle, const char* start_code, opcomm_rec* row) {
  ScopedApp app("op", "std_comment_entry");
  opcomm_rec shown = *row;
  // These texts are read after ScopedApp has switched the application, as their keys belong to its
  // messages.
  const std::string code = fmsg("code", 0), description = fmsg("description", 0), title = fmsg("comment_browse", 0);
  BrFormat(1, code.c_str(), 'S', 7, 0, shown.comment_code, 0);
  BrFormat(2, description.c_str(), 'S', 31, 0, shown.description, 0);
  BrTitle(title.c_str());
  char key[121];
  // A null start code becomes six blanks.
  std::snprintf(key, sizeof key, "%-6.6s", start_code ? start_code : "");
  browse(2, handle, key, 8, 1, reinterpret_cast<char*>(&shown), int(sizeof shown));
  if (*Getfnkey() != fkey::accept) return 0;
  *row = shown;
  return -1;
}

// Deleting templates of a line whose quantity dropped below their count.
#include "src/orderlines/fa_templates/fa_templates_reduce.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/orderlines/fa_templates/fa_templates.h"

namespace {

// The browse has its own instance of the link rows.
constexpr int kFaTemplatesReduceBrowseInstance = 3;
// Bounds both the rows that can be tagged and the loop that reads the tags back, so the two must
// stay the same number.
constexpr int kMostTagged = 999;

// The description column: the template's description, read by the link row.
void template_description(char* text, char* row) {
  const auto* link = reinterpret_cast<const opdettp_rec*>(row);
  char key[121];
  // The link holds 8 characters of the number, but key 1 of the template row is 10 wide, so
  // "T00012" is looked up with four blanks after it.
  std::snprintf(key, sizeof key, "%-10.8s", link->template_no);
  fatemp_rec templ{};
  if (!FileGetRow(fatemp_file, 1, key, &templ, nullptr, 0, 0)) std::memset(&templ, 0, sizeof templ);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%-20.20s", templ.description);
}

}  // namespace

int fa_templates_reduce(double quantity, line_ctx* line) {
  char line_key[fa_line_key_length + 1];
  std::snprintf(line_key, sizeof line_key, "%.14s", line->line.order_no);
  // The excess is tested again after each pass: tagging too few brings the message and the browse
  // back, and a line without excess returns 1 with nothing shown.
  while (fa_templates_excess(quantity, line)) {
    char text[24];
    std::snprintf(text, sizeof text, "%12.0lf", quantity);
    fpopmsg("too_many_templates", text, 0);
    opdettp_rec link{};
    char start[121];
    std::snprintf(start, sizeof start, "%s", line_key);
    BrTitle(fmsg("select_temp_to_del", 0));
    BrFormat(1, fmsg("template_no", 0), 'S', static_cast<int>(fa_template_no_length), 0, link.template_no, 0);
    BrFormat(2, fmsg("description", 0), 'S', 20, 0, nullptr, 0);
    brfmtfld(2, template_description);
    // The same key as both bounds keeps the browse to this line's links, since key 1 starts with
    // the line key.
    brrange(line_key, line_key);
    BrSelect(0, kMostTagged, 0, 0);
    browse(2, FileHandle(opdettp_file, kFaTemplatesReduceBrowseInstance), start,
           static_cast<int>(fa_line_key_length + fa_template_no_length), 1,
           reinterpret_cast<char*>(&link), static_cast<int>(sizeof link));
    // Leaving ends the loop at once; deletions from earlier passes are not taken back here.
    if (*Getgotkey() != fkey::accept) return 0;
    for (int i = 0; i < kMostTagged; ++i) {
      const char* tagged = brselkey(i);
      if (!tagged || !*tagged) break;
      opdettp_rec chosen{};
      char row_text[sizeof chosen];
      // Line key (14) and template number (8) make 22 characters; padding to that width gives the
      // copy below 22 defined bytes even for a shorter key, and the zeroed end of chosen
      // terminates the number.
      std::snprintf(row_text, sizeof row_text, "%-22.22s", tagged);
      std::memcpy(&chosen, row_text, fa_line_key_length + fa_template_no_length);
      fa_template_delete(chosen, line);
    }
  }
  return 1;
}

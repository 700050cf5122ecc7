// The screen as a whole: header, blanking, flushing, the bell and the
// source location of the next wait.
#include "platform/screen/screen.h"

#include <algorithm>
#include <string>

#include "platform/screen/screen_session.h"
#include "platform/screen/vscreen.h"

namespace {
std::string& title() {
  static std::string text;
  return text;
}

// Column (from 1) of the company on line 1: the middle of the screen when it
// clears the title and the version tag by a blank, else the middle of the
// space between them. When even that space is too narrow, the company stands
// after the title cut short; the title then keeps the columns before it.
int company_column(std::size_t title, std::size_t company, std::size_t tag) {
  const int columns = SCREEN_COLUMNS, width = static_cast<int>(company);
  const int first = title ? static_cast<int>(title) + 2 : 1;              // after a blank
  const int last = tag ? columns - static_cast<int>(tag) - 1 : columns;  // before a blank
  const int middle = (columns - width) / 2 + 1;
  if (middle >= first && middle + width - 1 <= last) return middle;
  if (last - first + 1 >= width) return first + (last - first + 1 - width) / 2;
  return std::max(1, last - width + 1);
}

}  // namespace

void screen_set_title(const char* text) { title() = text ? text : ""; }

// Line 1: the title, the company in the middle, the version tag at the right,
// each in full as far as the line holds them; line 2: the two texts at the
// left and the right.
void header(const char* version_tag, const char* company, const char* text1, const char* text2) {
  const std::string tag = version_tag ? version_tag : "", co = company ? company : "";
  const std::string t2 = text2 ? text2 : "";
  VirtualScreen& screen = vscreen();
  screen.put_ground(1, 1, "", SCREEN_COLUMNS);
  screen.put_ground(2, 1, "", SCREEN_COLUMNS);
  const int company_at = co.empty() ? 0 : company_column(title().size(), co.size(), tag.size());
  const std::string shown_title = company_at ? title().substr(0, std::max(company_at - 2, 0)) : title();
  screen.put_ground(1, 1, shown_title);
  if (company_at) screen.put_ground(1, company_at, co);
  if (!tag.empty()) screen.put_ground(1, static_cast<int>(SCREEN_COLUMNS - tag.size()) + 1, tag);
  screen.put_ground(2, 1, text1 ? text1 : "");
  if (!t2.empty()) screen.put_ground(2, static_cast<int>(SCREEN_COLUMNS - t2.size()) + 1, t2);
}

void blkscn() { vscreen().clear(); }

void scrflush(int) { screen_show(); }

void bell() { screen_bell(); }

void WRecordSourceLocation(const char* kind, const char* source, int line) {
  screen_set_location(kind, source, line);
}

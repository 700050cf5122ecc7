// The screen as a whole: header, blanking, flushing, the bell and the
// source location of the next wait.
#include "platform/screen/screen.h"

#include <string>

#include "platform/screen/screen_session.h"
#include "platform/screen/vscreen.h"

namespace {
std::string& title() {
  static std::string text;
  return text;
}
}  // namespace

void screen_set_title(const char* text) { title() = text ? text : ""; }

// Line 1: the title, the company in the middle, the version tag at the right;
// line 2: the two texts at the left and the right.
void header(const char* version_tag, const char* company, const char* text1, const char* text2) {
  std::string tag = version_tag ? version_tag : "", co = company ? company : "";
  std::string t2 = text2 ? text2 : "";
  VirtualScreen& screen = vscreen();
  screen.put(1, 1, "", SCREEN_COLUMNS);
  screen.put(2, 1, "", SCREEN_COLUMNS);
  screen.put(1, 1, title());
  if (!co.empty()) screen.put(1, static_cast<int>(SCREEN_COLUMNS - co.size()) / 2 + 1, co);
  if (!tag.empty()) screen.put(1, static_cast<int>(SCREEN_COLUMNS - tag.size()) + 1, tag);
  screen.put(2, 1, text1 ? text1 : "");
  if (!t2.empty()) screen.put(2, static_cast<int>(SCREEN_COLUMNS - t2.size()) + 1, t2);
}

void blkscn() { vscreen().clear(); }

void scrflush(int) { screen_show(); }

void bell() { screen_bell(); }

void WRecordSourceLocation(const char* kind, const char* source, int line) {
  screen_set_location(kind, source, line);
}

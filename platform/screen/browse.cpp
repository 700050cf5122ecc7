// The browse window: pages of rows from a source, a highlighted row, paging,
// tagging and key routines.
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse_settings.h"
#include "platform/screen/screen_end.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen_session.h"
#include "platform/screen/vscreen.h"

namespace {

// Set by a key routine that ends the running window (BrEnsue).
bool& ensue_requested() {
  static bool requested = false;
  return requested;
}

// Set by a key routine that moves the running window to a row (BrMoveTo).
std::string& move_requested() {
  static std::string key;
  return key;
}


// A row with its own copy of the bytes, because the next read overwrites the shared row buffer.
struct Entry {
  std::string key, row;
};

// The walker caps key lengths at one less than this, so a sought key always has a zero byte after
// it.
constexpr int KEY_BUFFER = 256;

// Walks the source in key order, passing over rows that the filter, the key
// range or the duplicate rule hide.
class Walker {
 public:
  Walker(BrowseRows& rows, const BrowseSettings& s, int key_length, char* row, int row_length)
      : rows_(rows), s_(s), key_length_(std::min(key_length, KEY_BUFFER - 1)), row_(row), row_length_(row_length) {}

  // The first shown row at or after key.
  bool seek(const std::string& key, Entry& e) {
    // A start below the range is raised to its low bound.
    std::string k = key < s_.low ? s_.low : key;
    char buffer[KEY_BUFFER] = {};
    std::memcpy(buffer, k.data(), std::min<std::size_t>(k.size(), key_length_));
    if (rows_.read(readmode::exact, buffer, row_) >= 0) {
      on_row_ = true;
      cur_key_.assign(buffer, key_length_);
      e = {cur_key_, std::string(row_, row_length_)};
      if (in_range(e.key, readmode::next) && shown(e)) return true;
    } else {
      // After a miss there is no current row, so step must not skip the next row as a duplicate of
      // the old key. The search relies on a next read after a failed exact one giving the first
      // row beyond the key.
      on_row_ = false;
    }
    return step(readmode::next, e);
  }

  // Moves to the nearest shown row in the given direction. With nodupl set, rows sharing the
  // current row's leading characters are passed over: with nodupl 2, a step forward from A101
  // skips A102 and stops at B201. When it returns false, e may hold a row outside the range.
  bool step(int mode, Entry& e) {
    bool came_from_row = on_row_ && s_.nodupl > 0;
    std::string from = prefix(cur_key_);
    for (;;) {
      if (!raw(mode, e) || !in_range(e.key, mode)) return false;
      if (!shown(e)) continue;
      if (came_from_row && prefix(e.key) == from) continue;
      break;
    }
    if (s_.nodupl > 0 && mode == readmode::previous) {
      // Show a group by its first row: go back past the group, then forward.
      std::string group = prefix(e.key);
      Entry probe;
      // With nodupl 2 and keys A101, B201, B202, a step back that arrives at B202 reads on to
      // A101, then forward to B201. Hidden rows are skipped on the way forward, so the group is
      // shown by its first visible row.
      while (raw(readmode::previous, probe) && prefix(probe.key) == group) {
      }
      while (raw(readmode::next, probe)) {
        if (prefix(probe.key) == group && shown(probe)) {
          e = probe;
          break;
        }
      }
    }
    return true;
  }

 private:
  bool raw(int mode, Entry& e) {
    char buffer[KEY_BUFFER] = {};
    if (rows_.read(mode, buffer, row_) < 0) {
      on_row_ = false;
      return false;
    }
    on_row_ = true;
    cur_key_.assign(buffer, key_length_);
    e = {cur_key_, std::string(row_, row_length_)};
    return true;
  }
  std::string prefix(const std::string& key) const {
    return key.substr(0, std::min<std::size_t>(key.size(), s_.nodupl));
  }
  bool in_range(const std::string& key, int mode) const {
    // Only as many characters as the bound has are compared, so a high bound of B still admits
    // B999 and stops at C.
    if (mode != readmode::previous && !s_.high.empty() && key.compare(0, s_.high.size(), s_.high) > 0) return false;
    if (mode == readmode::previous && !s_.low.empty() && key.compare(0, s_.low.size(), s_.low) < 0) return false;
    return true;
  }
  // The filter looks at the shared row buffer, so this must be called before another read replaces
  // the row.
  bool shown(const Entry&) const { return !s_.filter || s_.filter(row_) != 0; }

  BrowseRows& rows_;
  const BrowseSettings& s_;
  std::size_t key_length_;
  char* row_;
  std::size_t row_length_;
  std::string cur_key_;
  bool on_row_ = false;
};

class Window {
 public:
  Window(int columns, BrowseRows& rows, const BrowseSettings& s, int key_length, char* row, int row_length)
      : s_(s), walker_(rows, s, key_length, row, row_length), columns_(columns), row_(row), row_length_(row_length) {}

  // Runs the window until a key ends it: draw, wait for a key, act on it. Typed repositioning is
  // tried first, then the key's own routine, then the built-in meaning; on an empty page the key
  // routines are passed over.
  int run(const std::string& start_key) {
    // Tags are dropped at the start and not at the end, so the caller can still read them after
    // the window closes.
    tagged_keys().clear();
    fill_at(start_key);
    // No box has been pushed yet, so these early ends use end_with and not finish_with, which
    // would pop one.
    if (page_.empty() && s_.empty_key != 0) return end_with(s_.empty_key);
    if (page_.empty() && s_.when_empty && s_.when_empty() == 0) return end_with(fkey::abandon);
    box_ = vscreen().push_box(ScreenBox{});
    for (;;) {
      draw();
      ScreenInput input = screen_input();
      // Cleared only after the draw, so a message stays visible until the next key.
      note_.clear();
      int key = input.key;
      if (s_.reposition && reposition(input)) continue;
      typed_.clear();
      auto routine = s_.routines.find(key);
      if (routine != s_.routines.end() && !page_.empty()) {
        // brhold serves as a marker here: it is recognised by its address and not called.
        if (routine->second == brhold) return finish_with(key);
        // The routine gets a copy, so writing to its key cannot alter the page.
        std::string k = page_[cursor_].key;
        std::snprintf(Getbrsptr(), 121, "%s", k.c_str());
        // Both requests are cleared first, so that only those made by this routine count.
        ensue_requested() = false;
        move_requested().clear();
        routine->second(k.data());
        if (ensue_requested()) {
          ensue_requested() = false;
          return finish_with(*Getfnkey());
        }
        if (!move_requested().empty()) {
          fill_at(move_requested());
          move_requested().clear();
          continue;
        }
        // The routine may have changed the rows, so the page is read again from its first key.
        refill(page_.front().key);
        continue;
      }
      switch (key) {
        case fkey::abandon: return finish_with(key);
        case fkey::accept:
          if (page_.empty()) { screen_bell(); break; }
          return finish_with(key);
        case fkey::down: case fkey::confirm:
          if (cursor_ + 1 < static_cast<int>(page_.size())) ++cursor_;
          else if (next_page()) cursor_ = 0;
          break;
        case fkey::up:
          if (cursor_ > 0) --cursor_;
          else if (previous_page()) cursor_ = static_cast<int>(page_.size()) - 1;
          break;
        case fkey::f6: case pagekey::down: if (next_page()) cursor_ = 0; break;
        case fkey::f7: case pagekey::up: if (previous_page()) cursor_ = 0; break;
        // An empty key sorts before the low bound, so this goes to the start of the range.
        case fkey::f3: fill_at(""); break;
        case fkey::f5:
          if (s_.tag_limit > 0 && !page_.empty()) toggle_tag(page_[cursor_].key);
          else screen_bell();
          break;
        default: screen_bell(); break;
      }
    }
  }

 private:
  // A character typed (or taken off) moves the window to the key the
  // reposition routine makes of the text typed so far.
  bool reposition(const ScreenInput& input) {
    // Key 0 marks an ordinary character. Backspace with nothing typed is not taken here and goes
    // on to the normal key handling.
    if (input.key == 0) typed_ += input.character;
    else if (input.key == editkey::backspace && !typed_.empty()) typed_.pop_back();
    else return false;
    char key[BROWSE_KEY_SIZE] = {};
    s_.reposition(typed_.c_str(), key);
    fill_at(std::string(key, strnlen(key, sizeof key - 1)));
    return true;
  }

  // The key may be one of the page's own (a refill from its first row): it
  // is sought before the page is cleared.
  void fill_at(const std::string& key) {
    Entry e;
    const bool found = walker_.seek(key, e);
    page_.clear();
    cursor_ = 0;
    if (found) fill_from(e);
  }
  // Keeps the cursor's line, not its row: if a page of 10 shrinks to 7, a cursor at 9 moves to 6.
  void refill(const std::string& first_key) {
    int keep = cursor_;
    fill_at(first_key);
    cursor_ = std::min(keep, std::max(0, static_cast<int>(page_.size()) - 1));
  }
  // The walker must be standing on first, since the rest of the page is read by stepping on from
  // there.
  void fill_from(const Entry& first) {
    page_ = {first};
    Entry e;
    while (static_cast<int>(page_.size()) < BROWSE_LINES && walker_.step(readmode::next, e)) page_.push_back(e);
  }
  bool next_page() {
    Entry e;
    // The walker may have moved off the page since it was filled, so it is put back on the last
    // row before stepping. On failure the page and cursor stay as they were.
    if (page_.empty() || !walker_.seek(page_.back().key, e) || !walker_.step(readmode::next, e)) {
      note_ = fmsg("scr_end_of_list", 0);
      screen_bell();
      return false;
    }
    fill_from(e);
    return true;
  }
  // Steps back up to a full page, then fills forward from the earliest row reached. Near the start
  // the pages overlap: from a page beginning at row 4 only three steps succeed, and the new page
  // shows rows 1 to 10.
  bool previous_page() {
    Entry e, earliest;
    int found = 0;
    if (!page_.empty() && walker_.seek(page_.front().key, e))
      while (found < BROWSE_LINES && walker_.step(readmode::previous, e)) earliest = e, ++found;
    if (found == 0) {
      note_ = fmsg("scr_start_of_list", 0);
      screen_bell();
      return false;
    }
    Entry first;
    walker_.seek(earliest.key, first);
    fill_from(first);
    return true;
  }
  // Tags are held by key, so they survive paging; removing one frees a place under the limit.
  void toggle_tag(const std::string& key) {
    auto& tags = tagged_keys();
    auto it = std::find(tags.begin(), tags.end(), key);
    if (it != tags.end()) {
      tags.erase(it);
    } else if (static_cast<int>(tags.size()) < s_.tag_limit) {
      tags.push_back(key);
    } else {
      note_ = fmsg("scr_tag_limit", std::to_string(s_.tag_limit).c_str(), 0);
      screen_bell();
    }
  }

  std::string line_of(const Entry* e) {
    std::string text;
    if (s_.tag_limit > 0) {
      auto& tags = tagged_keys();
      text += e && std::find(tags.begin(), tags.end(), e->key) != tags.end() ? "*" : " ";
    }
    for (const auto& [n, column] : s_.columns) {
      if (n < 1 || n > columns_) continue;
      if (n > 1 || s_.tag_limit > 0) text += ' ';
      if (e) {
        // Column values are addresses that may lie in the shared row buffer, so the entry's row
        // has to be put there before its texts are made.
        std::memcpy(row_, e->row.data(), row_length_);
        text += column_text(column, row_);
      } else {
        text += std::string(static_cast<std::size_t>(column.width), ' ');
      }
    }
    return text;
  }

  void draw() {
    ScreenBox box;
    box.title = s_.title;
    std::string headings = s_.tag_limit > 0 ? " " : "";
    for (const auto& [n, column] : s_.columns) {
      if (n < 1 || n > columns_) continue;
      std::string h = column.heading;
      h.resize(static_cast<std::size_t>(column.width), ' ');
      headings += (n > 1 || s_.tag_limit > 0 ? " " : "") + h;
    }
    box.lines.push_back(headings);
    for (int i = 0; i < BROWSE_LINES; ++i)
      box.lines.push_back(i < static_cast<int>(page_.size()) ? line_of(&page_[i]) : line_of(nullptr));
    if (page_.empty()) box.lines[1] = fmsg("scr_no_rows", 0);
    box.highlight = page_.empty() ? -1 : cursor_ + 1;
    bool any_caption = false;
    for (const auto& c : s_.captions) any_caption = any_caption || !c.empty();
    if (any_caption || !note_.empty()) box.lines.push_back("");
    for (const auto& c : s_.captions)
      if (!c.empty()) box.lines.push_back(c);
    if (!note_.empty()) box.lines.push_back(note_);
    vscreen().replace_box(box_, box);
  }

  int finish_with(int key) {
    vscreen().pop_box(box_);
    // Drawing and reading leave other rows in the buffer, so the chosen one is copied back. After
    // abandon the buffer does not hold a chosen row.
    if (!page_.empty() && key != fkey::abandon) std::memcpy(row_, page_[cursor_].row.data(), row_length_);
    return end_with(key);
  }
  static int end_with(int key) { return *Getfnkey() = *Getgotkey() = key; }

  const BrowseSettings& s_;
  Walker walker_;
  int columns_;
  char* row_;
  std::size_t row_length_;
  std::vector<Entry> page_;
  int cursor_ = 0;
  int box_ = 0;
  std::string note_;
  std::string typed_;
};

}  // namespace

void BrEnsue() { ensue_requested() = true; }
// A null or empty key makes no request, because the window takes an empty string as no move.
void BrMoveTo(const char* key) { move_requested() = key ? key : ""; }

int browse_rows(int columns, BrowseRows& rows, char* start_key, int key_length, char* row, int row_length) {
  // The settings are taken and reset before the window runs, so a browse opened from a key
  // routine, or the next one, does not inherit them.
  BrowseSettings settings = std::move(next_browse());
  next_browse() = BrowseSettings{};
  // The start key may fill its buffer without a terminator, so at most key_length characters are
  // read.
  std::string start = start_key ? std::string(start_key, strnlen(start_key, static_cast<std::size_t>(key_length))) : "";
  Window window(columns, rows, settings, key_length, row, row_length);
  return window.run(start);
}

int browse(int columns, int handle, char* start_key, int key_length, int key_no, char* row, int row_length) {
  TableReader reader = browse_table_reader();
  TableBrowseRows rows(reader, handle, key_no, row_length);
  return browse_rows(columns, rows, start_key, key_length, row, row_length);
}

// Detail text rows: copying a parent's lines and deleting them.
#include "src/mrp/works_orders/detail_texts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/scheduling_files/ws_file_set.h"

namespace {

// A kind's parent key width, text width (with its terminator), row size and
// the text's place in the row; the route and works-order descriptions have
// a row of their own in the combined detail tables, four blanks before six
// bytes ahead of the text.
struct detail_text_kind {
  char letter;
  int key_width, text_width, row_size, text_at;
  int combined_row_size, combined_text_at;  // 0: the same in either layout
};
// The text starts behind the key, three digits and a terminator, on an even byte: "C" 28 + 3 + 1 =
// 32, "O" 11 + 3 + 1 = 15, so 16. The functions below hold rows in 128-byte buffers, which the
// largest row, 122 bytes, fits; a larger kind needs larger buffers.
constexpr detail_text_kind kDetailTextKinds[] = {{'C', 28, 21, 54, 32, 0, 0},  {'D', 16, 21, 42, 20, 0, 0},
                                                 {'O', 11, 51, 68, 16, 0, 0},  {'R', 27, 51, 84, 32, 110, 38},
                                                 {'W', 15, 51, 72, 20, 122, 26}};

// The kind as its rows lie in the layout in force.
const detail_text_kind* detail_text_kind_of(char letter) {
  // Static, so the pointer handed out stays good after the return. There is one entry per kind,
  // filled again from the table on a later call, which lets a changed layout be followed.
  static detail_text_kind in_force[std::size(kDetailTextKinds)];
  for (std::size_t i = 0; i < std::size(kDetailTextKinds); ++i) {
    if (kDetailTextKinds[i].letter != letter) continue;
    in_force[i] = kDetailTextKinds[i];
    if (in_force[i].combined_row_size > 0 && ws_combined_files()) {
      in_force[i].row_size = in_force[i].combined_row_size;
      in_force[i].text_at = in_force[i].combined_text_at;
    }
    return &in_force[i];
  }
  return nullptr;
}

// A new row of the parent's line with its text (cut to the kind's width).
void detail_text_row(const detail_text_kind& kind, const std::string& parent, int line, const char* text,
                     char* row) {
  std::memset(row, 0, static_cast<std::size_t>(kind.row_size));
  std::snprintf(row, static_cast<std::size_t>(kind.key_width) + 4, "%s%03d", parent.c_str(), line % 1000);
  // The sizes are equal just when the combined layout is in force, since the kinds without one
  // hold 0 there. "R" then gets blanks at 32 to 35 and its text at 38.
  if (kind.combined_row_size == kind.row_size) std::memset(row + kind.text_at - 6, ' ', 4);
  std::memcpy(row + kind.text_at, text, strnlen(text, static_cast<std::size_t>(kind.text_width) - 1));
}

// Padding and cutting to one fixed width makes the prefix test in detail_text_next exact: without
// it the parent "AB" would also match the rows of "ABC".
std::string detail_text_parent(const detail_text_kind& kind, const char* parent_key) {
  char key[64];
  std::snprintf(key, sizeof key, "%-*.*s", kind.key_width, kind.key_width, parent_key);
  return key;
}

// The next row of the parent at or after the key buffer; false at its end.
bool detail_text_next(int handle, const detail_text_kind& kind, const std::string& parent, char* key, bool first,
                      char* row, int* status) {
  *status = first ? ARead(handle, readmode::exact, key, 1, lockflag::none, row, kind.row_size) : -2;
  // The first call tries the key itself and comes here on -2, when no such row is found; later
  // calls start from -2 and so go straight to the next row.
  if (*status == -2) *status = ARead(handle, readmode::next, key, 1, lockflag::none, row, kind.row_size);
  if (*status < 0) {
    // The end of the table becomes status 0, so callers can tell it from a storage failure, which
    // keeps its negative status; both give false.
    if (dbstatus::no_row(*status)) *status = 0;
    return false;
  }
  return std::memcmp(row, parent.data(), parent.size()) == 0;
}

// The field places here come from bmassc_rec, while the code that reads and builds rows uses the
// numbers of kind "C" (key 28, text at 32, row 54). A change to one needs the same change to the
// other.
const dictionary::Registration bmassc_definition({
    bmassc_file, "bmassc", "bmassc.m", "BMFILESDD", "BOM line circuit references", 'S', sizeof(bmassc_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, bmassc_rec, key), DICTIONARY_FIELD("text", 1, bmassc_rec, text)},
    {{"bmassc_key", {"key"}, true}},
    {}});

const dictionary::Registration bmaltc_definition({
    bmaltc_file, "bmaltc", "bmaltc.m", "BMFILESDD", "Alternative BOM line circuit references", 'S',
    sizeof(bmassc_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, bmassc_rec, key), DICTIONARY_FIELD("text", 1, bmassc_rec, text)},
    {{"bmaltc_key", {"key"}, true}},
    {}});

const dictionary::Registration bmwoc_definition({
    bmwoc_file, "bmwoc", "bmwoc.m", "BMFILESDD", "Works order line circuit references", 'S', sizeof(bmwoc_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, bmwoc_rec, key), DICTIONARY_FIELD("text", 1, bmwoc_rec, text)},
    {{"bmwoc_key", {"key"}, true}},
    {}});


// The lines of one parent on the kind's form, a page at a time.
class detail_text_editor {
 public:
  detail_text_editor(int handle, const detail_text_kind& kind, const char* parent_key, bool view_only)
      : handle_(handle), kind_(kind), parent_(detail_text_parent(kind, parent_key)), view_only_(view_only),
        form_(kind.letter == 'D' ? "circuit_references" : "extra_description") {}

  void run() {
    if (openform(form_) < 0) return;
    int low = 0, high = 0;
    arraylim(form_, "description", &low, &high);
    low_ = low;
    rows_ = std::min(high - low + 1, detail_text_rows_most);
    // Without rows capacity() would stay 0 however many pages were added, and the growing loop in
    // load would not end.
    if (rows_ > 0 && load()) {
      while (once()) {
      }
    }
    fkeys(0);
    closform(form_);
  }

 private:
  static constexpr int detail_text_rows_most = 24;
  // A page may be added while the capacity is at most this, so with up to 24 rows a page it ends
  // at 974 or less and the line numbers keep to three digits.
  static constexpr int detail_text_lines_most = 950;

  int capacity() const { return rows_ * pages_; }

  // Another page; false (shown) when the list holds all it may.
  bool grow() {
    if (capacity() > detail_text_lines_most) {
      fpopmsg("no_more_pages", 0);
      return false;
    }
    ++pages_;
    entries_.resize(static_cast<std::size_t>(capacity() + 1));
    return true;
  }

  // The stored lines into their entries; false when they cannot be read
  // (shown: saving what was read would replace them).
  bool load() {
    entries_.assign(static_cast<std::size_t>(capacity() + 1), "");
    char row[128];
    int status = 0;
    for (int n = 0;; ++n) {
      char key[121];
      std::snprintf(key, sizeof key, "%s%03d", parent_.c_str(), n % 1000);
      if (!detail_text_next(handle_, kind_, parent_, key, true, row, &status)) break;
      n = std::atoi(std::string(row + kind_.key_width, 3).c_str());
      bool room = true;
      while (room && n >= capacity()) room = grow();
      if (!room) break;
      entries_[static_cast<std::size_t>(n)] = trimmed_right(field_text(row + kind_.text_at, kind_.text_width - 1));
    }
    if (status < 0) {
      fpopmsg("detail_not_saved", dbi_error_text(), 0);
      return false;
    }
    return true;
  }

  // One wait on the page; false when the editor ends.
  bool once() {
    useform(form_);
    const std::string page = std::to_string(page_ + 1), pages = std::to_string(pages_);
    putfield(form_, "page_number", fmsg("page_number", page.c_str(), pages.c_str(), 0), 0);
    const int first = rows_ * page_;
    int key = 0, field = start_field_;
    if (view_only_) {
      for (int i = 0; i < rows_; ++i)
        putarray(form_, "description", low_ + i, entries_[static_cast<std::size_t>(first + i)].c_str(), 0);
      fkeys(fmsg("list_1367E", 0), 0);
      allowkey(fkey::abandon, 3, 4, 5, 6, 7, fkey::accept, 0);
      WRecordSourceLocation("GETKEY", "detail_text_edit", 1);
      key = getkey(1);
    } else {
      std::vector<std::array<char, 64>> texts(static_cast<std::size_t>(rows_));
      char picture[16];
      std::snprintf(picture, sizeof picture, "S%d", kind_.text_width - 1);
      for (int i = 0; i < rows_; ++i) {
        std::snprintf(texts[i].data(), texts[i].size(), "%s", entries_[static_cast<std::size_t>(first + i)].c_str());
        AccessScreen(bindkind::input, nullptr, nullptr, i + 1, "description", low_ + i, texts[i].data(), picture, 0,
                     0);
      }
      fkeys(fmsg("list_1345679", 0), 0);
      setkeys(fkey::abandon, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1, fkey::accept, 1, 0);
      WRecordSourceLocation("GET", "detail_text_edit", 2);
      *Getfieldnum() = start_field_;
      enewget(0, rows_, start_field_, 0, -1);
      key = *Getfnkey();
      field = std::clamp(*Getfieldnum(), 1, rows_);
      // Typed text goes back into the entries before the key is looked at, so paging keeps it and
      // F4, F5 and F9 work on what the screen shows.
      for (int i = 0; i < rows_; ++i)
        entries_[static_cast<std::size_t>(first + i)] = trimmed_right(texts[i].data());
    }
    // Entries count from 0 and fields from 1: page_ 1 with 10 rows a page and field 3 is entry 12.
    const int current = first + field - 1;
    switch (key) {
      case fkey::abandon: return false;
      case 3: page_ = 0, start_field_ = field; return true;
      case 6: next_page(); return true;
      case 7: page_ = page_ > 0 ? page_ - 1 : pages_ - 1, start_field_ = 1; return true;
      default: break;
    }
    // The keys below change lines or store them, so a view-only editor stops here with a bell.
    if (view_only_) {
      bell();
      return true;
    }
    // A successful save ends the editor; after a failed one this returns true, so the loop in run
    // goes on with the lines intact.
    if (key == 4) insert_at(current);
    else if (key == 5) remove_at(current);
    else if (key == fkey::accept) return !save();
    else bell();
    start_field_ = field;
    return true;
  }

  // Past the last page an editor gets a new empty page, while a view only rings the bell. When
  // grow refuses, the last page stays up.
  void next_page() {
    start_field_ = 1;
    if (page_ < pages_ - 1) {
      ++page_;
      return;
    }
    if (view_only_) {
      bell();
      return;
    }
    if (grow()) ++page_;
  }

  // An empty line at the entry, the lines from it on moved down; a page is
  // added first when the last line would be pushed out.
  void insert_at(int entry) {
    // The insertion moves entry capacity() - 1 into the spare slot behind it and drops the spare's
    // old text, so both must be empty first. With 10 entries and the spare, inserting at 3 moves 3
    // to 9 into 4 to 10.
    if (!entries_[static_cast<std::size_t>(capacity() - 1)].empty() ||
        !entries_[static_cast<std::size_t>(capacity())].empty()) {
      if (!grow()) return;
    }
    entries_.insert(entries_.begin() + entry, "");
    entries_.pop_back();
  }

  // The empty entry added at the end keeps the size at capacity() + 1, which the paging and
  // insert_at index into.
  void remove_at(int entry) {
    entries_.erase(entries_.begin() + entry);
    entries_.push_back("");
  }

  // The parent's rows replaced by the lines of the pages, in one
  // transaction; false (shown, the lines kept) when they could not be.
  bool save() {
    // Opened before the delete so that the erased rows and the new ones stand or fall together; a
    // failed write would otherwise leave the parent without its old lines.
    TransactionScope together;
    int status = detail_text_delete(handle_, kind_.letter, parent_.c_str());
    char row[128];
    for (int n = 0; status >= 0 && n < capacity(); ++n) {
      const std::string& text = entries_[static_cast<std::size_t>(n)];
      // Blank lines are not stored, yet n still counts them: texts at 0 and 2 become rows 000 and
      // 002, and load puts them back in the same places.
      if (blank(text)) continue;
      detail_text_row(kind_, parent_, n, text.c_str(), row);
      status = AWrite(handle_, row, kind_.row_size, 0);
    }
    if (status >= 0 && together.commit()) return true;
    together.fail("the detail lines could not be saved");
    fpopmsg("detail_not_saved", dbi_error_text(), 0);
    return false;
  }

  int handle_;
  const detail_text_kind& kind_;
  std::string parent_;
  bool view_only_;
  const char* form_;
  int low_ = 1, rows_ = 0, pages_ = 1, page_ = 0, start_field_ = 1;
  std::vector<std::string> entries_;
};

}  // namespace

int detail_text_edit(int handle, const char* parent_key, char kind_letter, int view_only) {
  const detail_text_kind* kind = detail_text_kind_of(kind_letter);
  if (kind) detail_text_editor(handle, *kind, parent_key, view_only != 0).run();
  return -1;
}

int copy_circuit_refs(int source_handle, char source_kind, const char* source_key, int target_handle,
                      char target_kind, const char* target_key) {
  const detail_text_kind* source = detail_text_kind_of(source_kind);
  const detail_text_kind* target = detail_text_kind_of(target_kind);
  if (!source || !target) return -1;
  const bool truncating = target->text_width < source->text_width;
  if (truncating) popup(fmsg("truncating", 0), nullptr);
  const std::string parent = detail_text_parent(*source, source_key);
  const std::string target_parent = detail_text_parent(*target, target_key);
  char key[121];
  // The key has no line digits yet, so the first read looks for the parent alone and then moves on
  // to its first row.
  std::snprintf(key, sizeof key, "%s", parent.c_str());
  char row[128];
  int status = 0;
  int write_failure = 0;
  for (bool first = true; detail_text_next(source_handle, *source, parent, key, first, row, &status); first = false) {
    const int line = std::atoi(std::string(row + source->key_width, 3).c_str());
    char text[128] = {};
    std::memcpy(text, row + source->text_at, static_cast<std::size_t>(source->text_width) - 1);
    char copy[128];
    detail_text_row(*target, target_parent, line, text, copy);
    // A line the target already holds is left as it is; a refused write
    // ends the copy with its status.
    const int written = AWrite(target_handle, copy, target->row_size, 0);
    if (written < 0 && written != dbstatus::duplicate) {
      write_failure = written;
      break;
    }
  }
  if (truncating) popdown();
  // A refused write comes before the walk's status, which still shows the good read ahead of it;
  // with the status alone the failure would be returned as success.
  const int failure = write_failure < 0 ? write_failure : status;
  if (failure >= 0) return -1;
  *Geterrcode() = failure;
  return 0;
}

int detail_text_delete(int handle, char kind_letter, const char* parent_key) {
  const detail_text_kind* kind = detail_text_kind_of(kind_letter);
  if (!kind) return -1;
  const std::string parent = detail_text_parent(*kind, parent_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", parent.c_str());
  char row[128];
  int status = 0;
  for (bool first = true; detail_text_next(handle, *kind, parent, key, first, row, &status); first = false) {
    // The erase names no key and acts on the row just read, so nothing may read through this
    // handle in between.
    const int erased = AErase(handle);
    if (erased < 0) return erased;
  }
  return status;
}

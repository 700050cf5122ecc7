// The window "language_maint": the operator picks a language of an item and
// enters, changes or deletes (or only views) its foreign descriptions.
#include "src/invoicing/items/foreign_description_window.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/nominal/narratives.h"
#include "src/release/transport/language_code_column.h"

namespace {

constexpr const char* language_form = "language_maint";
constexpr const char* language_narrative = "001";
constexpr int language_row_instance = 2;
constexpr int language_short_width = 20;
constexpr int language_long_width = 40;

// One run of the window over an item's descriptions.
struct LanguageWindow {
  const char* warehouse;
  const char* product;
  int file;
  bool view;
  char language[language_code_width + 1];
  stfdesc_rec row;
  bool existing;  // the row was on file before this language was opened
};

void language_key(const LanguageWindow& w, char (&key)[121]) {
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s%-*.*s", w.warehouse, w.product, language_code_width,
                language_code_width, w.language);
}

bool language_read(LanguageWindow& w, int lock) {
  char key[121];
  language_key(w, key);
  return FileRead(w.file, language_row_instance, "D", 1, key, lock, &w.row, 0) != 0;
}

// A failed read or change shown to the operator: held by another user, or
// the table's own failure.
void language_refusal() {
  if (*Geterrcode() == dbstatus::locked)
    fpopmsg("record_locked", 0);
  else
    fpopmsg("desc_failed", status_name(*Geterrcode()), 0);
}

// The language's row read (with lock to change it); in maintain mode a
// missing row is written blank and read again with lock.
bool language_open_row(LanguageWindow& w) {
  const int lock = w.view ? lockflag::none : lockflag::lock;
  w.existing = language_read(w, lock);
  if (w.existing) return true;
  if (!dbstatus::no_row(*Geterrcode())) {
    language_refusal();
    return false;
  }
  if (w.view) {
    fpopmsg("no_desc", 0);
    return false;
  }
  char key[121];
  language_key(w, key);
  stfdesc_rec fresh{};
  std::memcpy(fresh.desc_key, key, sizeof fresh.desc_key);
  const bool written = FileWrite(w.file, language_row_instance, &fresh, 0) != 0;
  if (!written && *Geterrcode() != dbstatus::duplicate) {
    language_refusal();
    return false;
  }
  if (!language_read(w, lockflag::lock)) {
    language_refusal();
    return false;
  }
  // A row another user wrote meanwhile is theirs: it stays when we leave.
  w.existing = !written;
  return true;
}

// Erases the language's row, taken under its lock; false (after the
// message) when it is held by another user or the table fails.
bool language_delete_row(LanguageWindow& w) {
  stfdesc_rec held{};
  char key[121];
  language_key(w, key);
  bool erased = false;
  if (FileRead(w.file, language_row_instance, "D", 1, key, lockflag::lock, &held, 0))
    erased = FileDelete(w.file, language_row_instance) != 0;
  else if (dbstatus::no_row(*Geterrcode()))
    erased = true;
  if (!erased) language_refusal();
  FileUnlock(w.file, language_row_instance);
  return erased;
}

// Leaving the descriptions: a row made for this language goes again.
void language_leave(LanguageWindow& w) {
  if (!w.existing)
    language_delete_row(w);
  else
    FileUnlock(w.file, language_row_instance);
}

bool language_quit_confirmed() {
  const std::string question = fmsg("confirm_quit", 0), legend = fmsg("f1_f9", 0);
  allowkey(fkey::abandon, fkey::accept, 0);
  const int key = poplist(question.c_str(), legend.c_str(), nullptr);
  allowkey(0);
  return key == fkey::accept;
}

void language_clear_descriptions() {
  clearsub(language_form, "short_desc");
  clearsub(language_form, "long_desc");
}

void language_view_step() {
  fkeys(fmsg("f1", 0));
  allowkey(fkey::abandon, 0);
  WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
  getkey(1);
  allowkey(0);
  fkeys(0);
}

void language_maintain_step(LanguageWindow& w) {
  stfdesc_rec& row = w.row;
  if (!row.short_description[0]) std::snprintf(row.short_description, sizeof row.short_description, "%-*s",
                                                language_short_width, "");
  if (!row.long_description[0]) std::snprintf(row.long_description, sizeof row.long_description, "%-*s",
                                              language_long_width, "");
  const stfdesc_rec on_entry = row;
  fkeys(fmsg(w.existing ? "f1_f5_f9" : "f1_f9", 0));
  if (w.existing)
    setkeys(fkey::abandon, 1, fkey::f5, 1, fkey::accept, 1, 0);
  else
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  for (int first = 1;; first = 0) {
    WRecordSourceLocation("GETFIELD", __FILE__, __LINE__);
    getfield(language_form, 1, first, "short_desc", row.short_description, "S20", "long_desc",
             row.long_description, "S40", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) {
      const bool changed = std::strcmp(row.short_description, on_entry.short_description) != 0 ||
                           std::strcmp(row.long_description, on_entry.long_description) != 0;
      if (changed && !language_quit_confirmed()) continue;
      language_leave(w);
      break;
    }
    if (key == fkey::f5) {
      if (!AConfDel(-1, 0, nullptr)) continue;
      language_delete_row(w);
      break;
    }
    if (key == fkey::accept) {
      if (!FileRewrite(w.file, language_row_instance, &row)) {
        language_refusal();
        continue;
      }
      FileUnlock(w.file, language_row_instance);
      break;
    }
  }
  setkeys(0);
  fkeys(0);
}

// The browse of the item's descriptions; F9 takes the chosen language.
void language_browse_existing(LanguageWindow& w) {
  char low[121], high[121], start[121];
  std::snprintf(low, sizeof low, "%-2.2s%-20.20s", w.warehouse, w.product);
  std::snprintf(high, sizeof high, "%-2.2s%-20.20s~~~", w.warehouse, w.product);
  std::snprintf(start, sizeof start, "%-22s", low);
  stfdesc_rec row{};
  const std::string title = fmsg("browse_existing", 0), key_heading = fmsg("browse_key", 0),
                    short_heading = fmsg("browse_short", 0), long_heading = fmsg("browse_long", 0);
  BrTitle(title.c_str());
  BrFormat(1, key_heading.c_str(), 'S', language_code_width, 0, row.desc_key + 22, 0);
  brfmtfld(1, language_code_column);
  BrFormat(2, short_heading.c_str(), 'S', language_short_width, 0, row.short_description, 0);
  BrFormat(3, long_heading.c_str(), 'S', language_long_width, 0, row.long_description, 0);
  brrange(low, high);
  browse(3, FileHandle(w.file, language_row_instance), start, 22, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getgotkey() != fkey::accept) return;
  std::snprintf(w.language, sizeof w.language, "%s", field_text(row.desc_key + 22, language_code_width).c_str());
  putfield(language_form, "language", w.language, 0);
}

// F2 on the language: every language, or the item's own. True when a
// language was chosen that goes on as F9.
bool language_look_up(LanguageWindow& w) {
  if (w.view) {
    language_browse_existing(w);
    return false;
  }
  const std::string all = fmsg("browse_lang_codes", 0), existing = fmsg("browse_existing", 0);
  const int choice = pcselbrw(all.c_str(), existing.c_str(), 0);
  if (choice == 3) language_browse_existing(w);
  if (choice != 2) return false;
  char code[language_code_width + 1] = {};
  if (!narrative_pick(language_narrative, code, nullptr)) return false;
  std::snprintf(w.language, sizeof w.language, "%s", trimmed_right(code).c_str());
  putfield(language_form, "language", w.language, 0);
  return true;
}

// The language step: true with the language's row open for the
// description step, false when the operator leaves.
bool language_step(LanguageWindow& w) {
  putfield(language_form, "description", "", 0);
  for (int first = 1;; first = 0) {
    fkeys(fmsg("f1_f2_f9", 0));
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", __FILE__, __LINE__);
    getfield(language_form, 1, first, "language", w.language, narrative_format(language_narrative), 0);
    setkeys(0);
    int key = *Getfnkey();
    if (key == fkey::abandon) return false;
    if (key == fkey::lookup && language_look_up(w)) key = fkey::accept;
    if (key != fkey::accept) continue;
    if (!narrative_check(language_narrative, w.language, -1, 0)) continue;
    putfield(language_form, "description", narrative_description(language_narrative, w.language), 0);
    if (!language_open_row(w)) continue;
    putfield(language_form, "language", w.language, "short_desc", w.row.short_description, "long_desc",
             w.row.long_description, 0);
    return true;
  }
}

}  // namespace

int foreign_description_window(const char* warehouse, const char* product, const char* language_in,
                               char* language_out, int mode, int alt_table) {
  char saved[APPSTATE_SIZE] = {};
  saveapp(saved);
  setapp("st", "foreign_descriptions", 3);
  if (openform(language_form) < 0) {
    restapp(saved);
    return 0;
  }
  LanguageWindow w{warehouse, product, alt_table ? afdesc_file : stfdesc_file, mode == foreign_mode::view, {}, {},
                   false};
  std::snprintf(w.language, sizeof w.language, "%s", language_in ? language_in : "");
  while (language_step(w)) {
    if (w.view)
      language_view_step();
    else
      language_maintain_step(w);
    language_clear_descriptions();
  }
  fkeys(0);
  closform(language_form);
  if (language_out) std::snprintf(language_out, language_code_width + 1, "%s", w.language);
  restapp(saved);
  return -1;
}

// The note and dispute entry of journals and journal lines. The row stays locked from
// its read to the end of the entry; no transaction is open while the
// operator types.
#include "src/nominal/journals/journal_text_entry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/nominal/journals/journal_texts.h"
#include "src/pricing/nominal/narratives.h"

namespace {

constexpr const char* text_entry_form = "text_entry";
constexpr const char* dispute_entry_form = "dispute_entry";
constexpr const char* dispute_reasons = "065";  // the narrative class of dispute reasons
constexpr int text_entry_instance = 2;

bool text_entry_blank(const cegtext_rec& row) {
  for (const auto& line : row.text)
    if (!blank(line, sizeof line)) return false;
  return true;
}

// The row of the key under its lock; waits while another user holds it.
int text_entry_take(int handle, const char* key_text, int key_number, const std::string& journal, cegtext_rec* row) {
  LockWait wait("journal note " + journal);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text);
    const int status = ARead(handle, readmode::exact, key, key_number, lockflag::lock, row, sizeof *row);
    if (status != dbstatus::locked) return status;
    if (run_attended())
      fpopmsg("cegtext_locked", journal.c_str(), 0);
    else if (!wait.again())
      return status;
  }
}

// The padded key text and its journal number.
struct text_entry_key {
  explicit text_entry_key(const char* key_text) {
    char padded[48];
    std::snprintf(padded, sizeof padded, "%-46.46s", key_text ? key_text : "");
    key = padded;
    journal = trimmed_right(key.substr(6, 10));
  }
  std::string key, journal;
};

// The row of the key under its lock, or a new row of the key: false when
// another user keeps it held (the row is then not to be touched).
bool text_entry_start(int handle, const std::string& key, int key_number, const std::string& journal,
                      cegtext_rec* row, bool* existing) {
  const int read = text_entry_take(handle, key.c_str(), key_number, journal, row);
  if (read < 0 && !dbstatus::no_row(read)) {
    row_or_stop(read, FileName(cegtext_file));
    return false;
  }
  *existing = read >= 0;
  if (!*existing) {
    *row = cegtext_rec{};
    std::snprintf(row->key1, sizeof row->key1, "%s", key.c_str());
    if (key_number == 2) std::snprintf(row->key2, sizeof row->key2, "%26.26s", key.c_str());
  }
  return true;
}

// The legend of a row: new (or the journal's own row), amended or viewed.
const char* text_entry_legend(const char* kind, int mode, bool existing, const cegtext_rec& row) {
  static std::string key;
  key = std::string("fkeys_") + kind + (mode != 1 ? "_view" : !existing || blank(row.key1 + 16, 14) ? "_create" : "_amend");
  return fmsg(key.c_str(), 0);
}

bool text_entry_store(int handle, bool existing, cegtext_rec& row, const std::string& journal) {
  const int stored = existing ? ARewrite(handle, &row, sizeof row, 1) : AWrite(handle, &row, sizeof row, 1);
  if (stored < 0) fpopmsg("cegtext_not_written", journal.c_str(), std::to_string(stored).c_str(), 0);
  return stored >= 0;
}

}  // namespace

int journal_text_entry(const char* key_text, int key_number, int mode) {
  const ScopedApp journal_entry("nl", "journal_entry");
  if (FileOpen(cegtext_file, text_entry_instance, 0) < 0) return 0;
  const int handle = FileHandle(cegtext_file, text_entry_instance);
  const text_entry_key entry(key_text);
  const std::string& key = entry.key;
  const std::string& journal = entry.journal;

  // The journal's own note gives a new line note its text.
  cegtext_rec journal_note{};
  char note_key[121];
  std::snprintf(note_key, sizeof note_key, "%-16.16s%-30.30s", key.c_str(), "");
  if (!row_or_stop(ARead(handle, readmode::exact, note_key, 1, 0, &journal_note, sizeof journal_note),
                   FileName(cegtext_file)))
    journal_note = cegtext_rec{};

  cegtext_rec row{};
  bool existing = false;
  if (!text_entry_start(handle, key, key_number, journal, &row, &existing)) return 0;
  if (text_entry_blank(row)) std::memcpy(row.text, journal_note.text, sizeof row.text);

  const bool editing = mode == 1;
  openform(text_entry_form);
  int accepted = 0;
  for (bool asking = true; asking;) {
    setallow(text_entry_legend("text", mode, existing, row));
    WRecordSourceLocation("NEWGET", __FILE__, __LINE__);
    getfield(text_entry_form, 1, 1, "text1", row.text[0], "S60", "text2", row.text[1], "S60", "text3", row.text[2],
             "S60", "text4", row.text[3], "S60", "text5", row.text[4], "S60", 0);
    const int key_pressed = *Getgotkey();
    if (key_pressed == fkey::abandon || !editing) break;
    if (key_pressed == fkey::f5) {
      if (!AConfDel(handle, 0, fmsg("confirm_text_delete", journal.c_str(), 0))) continue;
      if (!blank(row.dispute_date, sizeof row.dispute_date)) {
        std::memset(row.text, 0, sizeof row.text);  // the row stays for its dispute
      } else {
        if (existing && AErase(handle) < 0)
          fpopmsg("cegtext_not_written", journal.c_str(), std::to_string(*Geterrcode()).c_str(), 0);
        break;
      }
    } else if (key_pressed != fkey::accept) {
      continue;
    }
    // A note not stored is told and stays on the form, so that what was
    // typed can be stored again or left with F1.
    if (!text_entry_store(handle, existing, row, journal)) continue;
    accepted = 1;
    asking = false;
  }
  dbi_unlock(handle, 0);
  closform(text_entry_form);
  return accepted;
}

int journal_dispute_entry(const char* key_text, int key_number, const char* application, const char* program,
                          int mode) {
  const ScopedApp dispute_entry(application, program);
  if (FileOpen(cegtext_file, text_entry_instance, 0) < 0) return 0;
  const int handle = FileHandle(cegtext_file, text_entry_instance);
  const text_entry_key entry(key_text);
  cegtext_rec row{};
  bool existing = false;
  if (!text_entry_start(handle, entry.key, key_number, entry.journal, &row, &existing)) return 0;
  if (blank(row.reason, sizeof row.reason)) {
    std::snprintf(row.dispute_date, sizeof row.dispute_date, "%s", Getsysdate());
    std::snprintf(row.dispute_time, sizeof row.dispute_time, "%s", Getsystime());
  }
  openform(dispute_entry_form);
  int accepted = 0;
  for (bool asking = true; asking;) {
    putfield(dispute_entry_form, "reason_desc", narrative_description(dispute_reasons, row.reason), 0);
    setallow(text_entry_legend("disp", mode, existing, row));
    WRecordSourceLocation("NEWGET", __FILE__, __LINE__);
    getfield(dispute_entry_form, 1, 1, "reason_code", row.reason, "S2", "date", row.dispute_date, "S8", "time",
             row.dispute_time, "S8", "comment1", row.comment[0], "S30", "comment2", row.comment[1], "S30",
             "comment3", row.comment[2], "S30", "comment4", row.comment[3], "S30", "comment5", row.comment[4],
             "S30", 0);
    const int key_pressed = *Getgotkey();
    if (key_pressed == fkey::abandon || mode != 1) break;
    if (key_pressed == fkey::lookup) {
      char code[11] = "";
      if (narrative_pick(dispute_reasons, code, nullptr)) std::snprintf(row.reason, sizeof row.reason, "%.2s", code);
      continue;
    }
    if (key_pressed == fkey::f5) {
      if (!AConfDel(handle, 0, fmsg("confirm_dispute_delete", entry.journal.c_str(), 0))) continue;
      if (text_entry_blank(row)) {
        if (existing && AErase(handle) < 0)
          fpopmsg("cegtext_not_written", entry.journal.c_str(), std::to_string(*Geterrcode()).c_str(), 0);
        break;
      }
      // The row stays for its text.
      std::memset(row.reason, 0, sizeof row.reason);
      std::memset(row.dispute_date, 0, sizeof row.dispute_date);
      std::memset(row.dispute_time, 0, sizeof row.dispute_time);
      std::memset(row.comment, 0, sizeof row.comment);
    } else if (key_pressed != fkey::accept || !narrative_check(dispute_reasons, row.reason, 1, 0)) {
      continue;  // only a known reason is accepted
    }
    if (!text_entry_store(handle, existing, row, entry.journal)) continue;  // told; the form stays
    accepted = 1;
    asking = false;
  }
  dbi_unlock(handle, 0);
  closform(dispute_entry_form);
  return accepted;
}

// The note entry of journals and journal lines. The row stays locked from
// its read to the end of the entry; no transaction is open while the
// operator types.
#include "src/nominal/journal_text_entry.h"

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
#include "src/nominal/journal_texts.h"

namespace {

// Reads the note row of one journal or journal line under a lock, lets the operator edit its five
// 60-character lines, then writes, erases or leaves it. journal_text_entry first reads the
// journal's own note without a lock, then takes the wanted row through text_entry_take. The status
// of that read decides later between rewriting a row and adding one. The unlock and the closing of
// the form stand after the loop, so the loop must be left by break or by clearing asking, not by a
// return.
constexpr const char* text_entry_form = "text_entry";
constexpr int text_entry_instance = 2;

// Only the text lines count, so an existing row that was kept for its dispute is blank here and
// gets the journal's text offered again.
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
    // At a terminal the operator is told and the read is tried again; an unattended run goes on
    // only while wait.again() allows it, then hands the locked status to the caller.
    if (run_attended())
      fpopmsg("cegtext_locked", journal.c_str(), 0);
    else if (!wait.again())
      return status;
  }
}

}  // namespace

int journal_text_entry(const char* key_text, int key_number, int mode) {
  const ScopedApp journal_entry("nl", "journal_entry");
  if (FileOpen(cegtext_file, text_entry_instance, 0) < 0) return 0;
  const int handle = FileHandle(cegtext_file, text_entry_instance);
  char padded[48];
  // Padding gives exactly 46 characters, and a null key becomes all blanks, so the substr from
  // position 6 stays inside the string.
  std::snprintf(padded, sizeof padded, "%-46.46s", key_text ? key_text : "");
  const std::string key = padded;
  const std::string journal = trimmed_right(key.substr(6, 10));

  // The journal's own note gives a new line note its text.
  cegtext_rec journal_note{};
  char note_key[121];
  // The first 16 characters are kept and 30 blanks follow, which is the key of the journal's own
  // note.
  std::snprintf(note_key, sizeof note_key, "%-16.16s%-30.30s", key.c_str(), "");
  if (!row_or_stop(ARead(handle, readmode::exact, note_key, 1, 0, &journal_note, sizeof journal_note),
                   FileName(cegtext_file)))
    journal_note = cegtext_rec{};

  cegtext_rec row{};
  const int read = text_entry_take(handle, key.c_str(), key_number, journal, &row);
  // A missing row is no error, as it starts a new note. Other negative statuses leave here, before
  // the form is opened.
  if (read < 0 && !dbstatus::no_row(read)) {
    row_or_stop(read, FileName(cegtext_file));
    return 0;  // still held by another user
  }
  const bool existing = read >= 0;
  if (!existing) {
    row = cegtext_rec{};
    std::snprintf(row.key1, sizeof row.key1, "%s", key.c_str());
    if (key_number == 2) std::snprintf(row.key2, sizeof row.key2, "%26.26s", key.c_str());
  }
  // This fills the buffer alone; leaving with F1 stores nothing of it.
  if (text_entry_blank(row)) std::memcpy(row.text, journal_note.text, sizeof row.text);

  const bool editing = mode == 1;
  const bool creating = !existing || blank(row.key1 + 16, 14);
  openform(text_entry_form);
  int accepted = 0;
  for (bool asking = true; asking;) {
    setallow(fmsg(!editing ? "fkeys_text_view" : creating ? "fkeys_text_create" : "fkeys_text_amend", 0));
    WRecordSourceLocation("NEWGET", __FILE__, __LINE__);
    getfield(text_entry_form, 1, 1, "text1", row.text[0], "S60", "text2", row.text[1], "S60", "text3", row.text[2],
             "S60", "text4", row.text[3], "S60", "text5", row.text[4], "S60", 0);
    const int key_pressed = *Getgotkey();
    // In view mode whichever key ends the form leaves here, so the erase and the write below are
    // reached in mode 1 alone.
    if (key_pressed == fkey::abandon || !editing) break;
    if (key_pressed == fkey::f5) {
      if (!AConfDel(handle, 0, fmsg("confirm_text_delete", journal.c_str(), 0))) continue;
      if (!blank(row.dispute_date, sizeof row.dispute_date)) {
        std::memset(row.text, 0, sizeof row.text);  // the row stays for its dispute
      } else {
        // A note not yet stored has nothing to erase. The break passes over the store below, so
        // accepted stays 0.
        if (existing && AErase(handle) < 0)
          fpopmsg("cegtext_not_written", journal.c_str(), std::to_string(*Geterrcode()).c_str(), 0);
        break;
      }
    } else if (key_pressed != fkey::accept) {
      continue;
    }
    // F5 on a disputed row comes here too and stores the emptied text. A failed store also ends
    // the entry, with accepted left at 0.
    const int stored = existing ? ARewrite(handle, &row, sizeof row, 1) : AWrite(handle, &row, sizeof row, 1);
    if (stored < 0)
      fpopmsg("cegtext_not_written", journal.c_str(), std::to_string(stored).c_str(), 0);
    else
      accepted = 1;
    asking = false;
  }
  dbi_unlock(handle, 0);
  closform(text_entry_form);
  return accepted;
}

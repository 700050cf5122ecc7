// Notes markers of contract rows over a notes facility that holds nothing.
#include "src/contracts/forms/notes_marks.h"

#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"

int NotesExistMark(const char* mode, const char* form, int file, int instance, const char* key) {
  if (!NotesInUse()) return 0;
  NotesMark(mode, form, file, instance, key, "notes_exist", 0, fmsg("notes_exist", 0), 1);
  return 1;
}

void NotesField(const char* mode, const char* form, int file, int instance, const char* key, const char* field,
                int element, const char* text) {
  if (NotesInUse()) NotesMark(mode, form, file, instance, key, field, element, text, 0);
}

void NotesMark(const char* mode, const char* form, int, int, const char* key, const char* field, int element,
               const char* text, int first) {
  const int got_key = *Getgotkey();
  const char letter = mode ? mode[0] : '\0';
  // Offering the notes ("A") finds none to show; no row has notes, so the
  // field shows its unmarked state.
  if (key && *key && (letter == 'A' || letter == 'C' || letter == 'N')) {
    if (first)
      PutArrayWithAttribute(form, field, element, 16, "");
    else
      PutArrayWithAttribute(form, field, element, 0, text);
  }
  *Getgotkey() = got_key;
}

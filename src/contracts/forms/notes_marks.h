// The notes marker of contract rows on the contract forms. This system keeps
// no notes of contract rows: offering them does nothing and no row has
// notes, so a marked field shows its unmarked state.
#pragma once

// When notes are in use: marks the field "notes_exist" (element 0) with the
// text of message "notes_exist" as the first marking of the form; 1. 0 when
// notes are not in use.
int NotesExistMark(const char* mode, const char* form, int file, int instance, const char* key);
// When notes are in use, marks the element of the field with the text.
void NotesField(const char* mode, const char* form, int file, int instance, const char* key, const char* field,
                int element, const char* text);
// Mode "A" offers the row's notes, then marks as "C"; "C" and "N" mark the
// element of a row without notes: an empty text under attribute 16 on the
// first marking, else the text plain. The got-key value is kept.
void NotesMark(const char* mode, const char* form, int file, int instance, const char* key, const char* field,
               int element, const char* text, int first);

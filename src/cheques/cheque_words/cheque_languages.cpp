// Cheque-language codes.
#include "src/cheques/cheque_words/cheque_languages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Offers the cheque-language codes of cheqlan.m to the program: the table's layout for the
// dictionary, a row check, a description text and a look-up window. The descriptions come from the
// message file by code, not from the row, and the window's second column gets them through the
// same function as other callers. A code passed in is blank-padded to three characters to form a
// key, but trimmed to form a message name.
const dictionary::Registration cheqlan_definition({cheqlan_file,
                                                   "cheque_languages",
                                                   "cheqlan.m",
                                                   "",
                                                   "Cheque Languages",
                                                   'S',
                                                   sizeof(cheqlan_rec),
                                                   {DICTIONARY_FIELD_CHARS("language_code", 1, cheqlan_rec, code),
                                                    DICTIONARY_FIELD("rest", 1, cheqlan_rec, rest)},
                                                   {{"cheqlan_key", {"language_code"}, true}},
                                                   {}});

// Set as the formatter of window column 2 by cheque_lang_browse; it works from the raw row handed
// to it, so the window's rows must have the cheqlan_rec layout.
void cheque_lang_desc_column(char* text, char* row) {
  char code[4];
  std::snprintf(code, sizeof code, "%.3s", reinterpret_cast<cheqlan_rec*>(row)->code);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", cheque_lang_desc(code));
}

}  // namespace

const char* cheque_lang_desc(const char* code) {
  // Each call overwrites this buffer, also the calls made while the window draws its rows, so a
  // caller that keeps the text must copy it.
  static char text[41];
  const std::string trimmed = trimmed_left(trimmed_right(code));
  text[0] = '\0';
  if (trimmed.empty()) return text;
  char key[32];
  // A code "FR " is trimmed to "FR" and asks for message "cheque_lang_desc_FR"; a padded code
  // would ask for a different name.
  std::snprintf(key, sizeof key, "cheque_lang_desc_%.3s", trimmed.c_str());
  std::snprintf(text, sizeof text, "%.40s", fmsg(key, 0));
  return text;
}

int cheque_lang_valid(const char* code, int missing_option, int blank_option) {
  char key[8];
  // A null code becomes the same key of three blanks as an empty one.
  std::snprintf(key, sizeof key, "%-3.3s", code ? code : "");
  cheqlan_rec row{};
  return FileGetRow(cheqlan_file, 1, key, &row, nullptr, missing_option, blank_option);
}

int cheque_lang_browse(char* code, cheqlan_rec* row) {
  const int handle = FileHandle(cheqlan_file, 1);
  if (handle < 0) return 0;
  const std::string code_heading = fmsg("c_cheque_lang", 0), description = fmsg("description", 0);
  cheqlan_rec shown{};
  static char description_text[BROWSE_TEXT_SIZE];
  BrFormat(1, code_heading.c_str(), 'S', 3, 0, shown.code, 0);
  BrFormat(2, description.c_str(), 'S', 40, 0, description_text, 0);
  brfmtfld(2, cheque_lang_desc_column);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-3.3s", code ? code : "");
  browse(2, handle, key, 4, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  // Leaving with another key changes neither the caller's code nor the row.
  if (*Getfnkey() != fkey::accept) return 0;
  char again[8];
  std::snprintf(again, sizeof again, "%.3s", shown.code);
  // The window filled only the local row, so the caller's row is read here by the chosen code. If
  // that fails, both keys are set to abandon, and callers that test the keys see the same as when
  // the user left.
  if (!FileRead(cheqlan_file, 1, "D", 1, again, 0, row, 0)) {
    *Getfnkey() = fkey::abandon;
    *Getgotkey() = fkey::abandon;
    return 0;
  }
  std::snprintf(code, 4, "%.3s", row->code);
  return 1;
}

// Narrative codes checked against their types, described and picked.
#include "src/pricing/narratives.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/appstate.h"
#include "platform/core/dictionary.h"
#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/datafile/file_open.h"
#include "src/datafile/row_access.h"

namespace {

bool no_type(const char* type) { return type == nullptr || std::strncmp(type, "000", 3) == 0; }

bool blank(const char* text) { return text == nullptr || text[std::strspn(text, " ")] == '\0'; }

std::string key_of(const char* type, const char* code) {
  char key[14];
  std::snprintf(key, sizeof key, "%-*.*s%-*.*s", 3, 3, type, 10, 10, code ? code : "");
  return key;
}

// The type's row; false when the type has none.
bool read_type(const char* type, narrative_type_rec* row) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%.3s", type);
  return FileRead(NARRATIVE_TYPE_FILE, 1, "D", 1, key, 0, row, 0) != 0;
}

const dictionary::Registration registrations[] = {
    dictionary::Registration({NARRATIVE_TYPE_FILE, "ce_narrative_type", "cenatype.m", "CEFILESDD",
                              "Narrative types", 'S', 20,
                              {{"type", 1, 0, 4}, {"validation", 1, 4, 2}, {"code_format", 1, 6, 7},
                               {"desc_format", 1, 13, 7}},
                              {{"by_type", {"type"}, true}}, {}}),
    dictionary::Registration({NARRATIVE_CODE_FILE, "ce_narrative_code", "cenacode.m", "CEFILESDD",
                              "Narrative codes", 'S', 75,
                              {{"type_code", 1, 0, 14}, {"description", 1, 14, 61}},
                              {{"by_type_code", {"type_code"}, true}}, {}}),
};

}  // namespace

int narrative_code_read(const char* type, const char* code, narrative_code_rec* row) {
  if (no_type(type)) return -1;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", key_of(type, code).c_str());
  narrative_code_rec found{};
  if (!FileRead(NARRATIVE_CODE_FILE, 1, "D", 1, key, 0, &found, 0)) return 0;
  if (row) *row = found;
  return -1;
}

const char* narrative_description(const char* type, const char* code) {
  static narrative_code_rec row;
  row = narrative_code_rec{};
  if (no_type(type) || !narrative_code_read(type, code, &row)) row.description[0] = '\0';
  return row.description;
}

int narrative_check(const char* type, const char* code, int popup, int blank_allowed) {
  if (no_type(type)) return -1;
  narrative_type_rec type_row{};
  if (!read_type(type, &type_row) || type_row.validation[0] == 'n') return -1;
  const std::string type_text(type, strnlen(type, 3));
  if (blank(code)) {
    if (blank_allowed && type_row.validation[0] != 'm') return -1;
    if (popup) {
      fpopmsg(("blank_nacode_" + type_text).c_str(), 0);
      return 0;
    }
  }
  if (narrative_code_read(type, code, nullptr)) return -1;
  if (popup) fpopmsg(("miss_nacode_" + type_text).c_str(), code ? code : "", 0);
  return 0;
}

int narrative_pick(const char* type, char* code, char* description) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("ce", "narr_codes", 0);
  const int handle = FileHandle(NARRATIVE_CODE_FILE, 1);
  int chosen = 0;
  if (handle >= 0) {
    narrative_code_rec row{};
    const bool any_type = blank(type);
    char low[14] = "", high[14] = "";
    if (!any_type) {
      std::snprintf(low, sizeof low, "%.3s", type);
      std::snprintf(high, sizeof high, "%.3s", type);
      brrange(low, high);
    }
    BrFormat(1, fmsg("narr_code", 0), 'S', 10, 0, row.key + 3, 0);
    if (any_type) BrFormat(2, fmsg("narr_type", 0), 'S', 3, 0, row.key, 0);
    BrFormat(any_type ? 3 : 2, fmsg("description", 0), 'S', 60, 0, row.description, 0);
    char key[121] = {};
    std::snprintf(key, sizeof key, "%s", key_of(any_type ? "" : type, code).c_str());
    browse(any_type ? 3 : 2, handle, key, 13, 1, reinterpret_cast<char*>(&row), sizeof row);
    if (*Getgotkey() == fkey::accept) {
      std::snprintf(code, 11, "%.10s", row.key + 3);
      if (description) std::snprintf(description, 61, "%.60s", row.description);
      chosen = -1;
    }
  }
  restapp(saved);
  return chosen;
}

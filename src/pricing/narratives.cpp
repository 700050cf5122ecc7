// Narrative types and codes: checks, code reads and descriptions, with the
// last code row read and the last description kept per type.
#include "src/pricing/narratives.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/appstate.h"
#include "platform/core/dictionary.h"
#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/datafile/file_open.h"
#include "platform/screen/popups.h"
#include "src/datafile/row_access.h"

namespace {

// Checks coded values against the code list of their type and supplies descriptions, entry formats
// and a window to pick from. Types are first brought to three characters by type_text.
// narrative_check reads the type's row and then asks narrative_code_read, which
// narrative_description also uses; last_key and the slots of caches spare a second read when the
// same code is asked for twice running. narrative_pick browses the code table directly and neither
// uses nor changes the caches.
constexpr int kTypes = 80;

const dictionary::Registration cenatype_definition({
    cenatype_file, "cenatype", "cenatype.m", "CEFILESDD", "Narrative types", 'S',
    sizeof(cenatype_rec),
    {{"type", 1, offsetof(cenatype_rec, type), 3},
     {"validation", 1, offsetof(cenatype_rec, validation), 2},
     {"code_format", 1, offsetof(cenatype_rec, code_format), 7},
     {"desc_format", 1, offsetof(cenatype_rec, description_format), 7}},
    {{"cenatype_key", {"type"}, true}},
    {}});

// The key length 13 is the type (3) and the code (10) without the end byte. Lengths are written
// out here while offsets follow the struct, so a resized field needs its length changed too.
const dictionary::Registration cenacode_definition({
    cenacode_file, "cenacode", "cenacode.m", "CEFILESDD", "Narrative codes", 'S',
    sizeof(cenacode_rec),
    {{"narr_key", 1, offsetof(cenacode_rec, key), 13},
     {"description", 1, offsetof(cenacode_rec, description), 61}},
    {{"cenacode_key", {"narr_key"}, true}},
    {}});

// The row and found belong to the code in last_key only if that code is of this slot's type.
struct TypeCache {
  cenacode_rec row{};
  int found = 0;
  std::string description;
  std::string format;  // the type's code format once read
};
// Indexed by type number; slot 0 is shared by the types that type_number turns into 0.
std::array<TypeCache, kTypes + 1> caches;
// One key serves all slots: after a code of type 001 and then one of 002, asking for the first
// again reads it afresh.
std::string last_key;

std::string type_text(const char* type) {
  char text[4];
  std::snprintf(text, sizeof text, "%-3.3s", type ? type : "");
  return text;
}

// Needs all three digits: "049" gives 49, while "49" arrives padded as "49 " and gives 0, as do
// "000" and "081".
int type_number(const std::string& type) {
  int number = 0;
  for (char c : type) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= kTypes ? number : 0;
}

bool blank(const char* text) {
  for (; text && *text; ++text)
    if (*text != ' ') return false;
  return true;
}

}  // namespace

// Both must be cleared together. With last_key kept, the next request for that code would find an
// emptied slot and answer 0, missing. Pointers returned earlier for formats and descriptions do
// not survive this call.
void narrative_caches_reset() {
  last_key.clear();
  caches = {};
}

const char* narrative_format(const char* type) {
  static const char* const default_format = "S10";
  const std::string kind = type_text(type);
  const int number = type_number(kind);
  if (kind == "000" || number == 0) return default_format;
  TypeCache& cache = caches[number];
  // An empty format means not read yet. The default is stored when the type has no row or a blank
  // format, so the text is never empty afterwards and the type is not read again until a reset.
  if (cache.format.empty()) {
    cenatype_rec type_row{};
    char key[121];
    std::snprintf(key, sizeof key, "%s", kind.c_str());
    const bool found = FileRead(cenatype_file, 1, "D", 1, key, 0, &type_row, 0) &&
                       !blank(std::string(type_row.code_format, strnlen(type_row.code_format, 7)).c_str());
    cache.format = found ? std::string(type_row.code_format, strnlen(type_row.code_format, 7)) : default_format;
  }
  return cache.format.c_str();
}

const char* narrative_type_text(const char* type) {
  static char text[61];
  char state[APPSTATE_SIZE];
  saveapp(state);
  setapp("ce", "narr_codes", 0);
  std::snprintf(text, sizeof text, "%s", fmsg(("na_type_" + type_text(type)).c_str(), 0));
  restapp(state);
  return text;
}

int narrative_type_exists(const char* type, int popup) {
  const std::string kind = type_text(type);
  char key[121];
  std::snprintf(key, sizeof key, "%s", kind.c_str());
  cenatype_rec row{};
  if (FileRead(cenatype_file, 1, "D", 1, key, 0, &row, 0)) return -1;
  if (popup) fpopmsg("invalid_narr_type", kind.c_str(), 0);
  return 0;
}

int narrative_code_read(const char* type, const char* code, cenacode_rec* row) {
  const std::string kind = type_text(type);
  if (kind == "000") {
    last_key.clear();
    return -1;
  }
  char key[16];
  std::snprintf(key, sizeof key, "%-3.3s%-10.10s", kind.c_str(), code ? code : "");
  TypeCache& cache = caches[type_number(kind)];
  // A miss is remembered like a hit: the same key asked again answers 0 without a read, until
  // another code, type "000" or a reset replaces last_key.
  if (last_key != key) {
    last_key = key;
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", key);
    cache.row = {};
    cache.found = FileRead(cenacode_file, 1, "D", 1, read_key, 0, &cache.row, 0) ? -1 : 0;
  }
  if (row) *row = cache.row;
  return cache.found;
}

int narrative_check(const char* type, const char* code, int popup, int blank_allowed) {
  const std::string kind = type_text(type);
  if (kind == "000") return -1;
  cenatype_rec type_row{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", kind.c_str());
  if (!FileRead(cenatype_file, 1, "D", 1, key, 0, &type_row, 0)) return -1;
  const char validation = type_row.validation[0];
  if (validation == 'n') return -1;
  if (blank(code)) {
    // A blank passes here only if the caller allows it and the type is not mandatory; otherwise
    // the tests below decide.
    if (blank_allowed && validation != 'm') return -1;
    if (popup) {
      fpopmsg(("blank_nacode_" + kind).c_str(), 0);
      return 0;
    }
  }
  // No row is wanted, only the answer, but the row stays in the cache, so narrative_description
  // for the same code next needs no read.
  if (narrative_code_read(kind.c_str(), code, nullptr)) return -1;
  if (popup) fpopmsg(("miss_nacode_" + kind).c_str(), code, 0);
  return 0;
}

const char* narrative_description(const char* type, const char* code) {
  const std::string kind = type_text(type);
  TypeCache& cache = caches[type_number(kind)];
  cache.description.clear();
  cenacode_rec row{};
  if (kind != "000" && narrative_code_read(kind.c_str(), code, &row))
    cache.description.assign(row.description, strnlen(row.description, sizeof row.description));
  return cache.description.c_str();
}

int narrative_pick(const char* type, char* code, char* description) {
  const std::string kind = type_text(type);
  const int handle = FileHandle(cenacode_file, 1);
  if (handle < 0) return 0;
  char state[APPSTATE_SIZE];
  saveapp(state);
  setapp("ce", "narr_codes", 0);
  cenacode_rec row{};
  char code_text[11] = {};
  BrFormat(1, fmsg("code", 0), 'S', 10, 0, row.key + 3, 0);
  BrFormat(2, fmsg("description", 0), 'S', 60, 0, row.description, 0);
  const std::string title_key = "na_type_" + kind;
  BrTitle(fmsg(title_key.c_str(), 0));
  brrange(kind.c_str(), kind.c_str());
  char key[15];
  std::snprintf(key, sizeof key, "%-3.3s%-10.10s", kind.c_str(), code ? code : "");
  browse(2, handle, key, 13, 1, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  // Restored before the key is looked at, so both ways out leave the caller's application in
  // place.
  restapp(state);
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(code_text, sizeof code_text, "%.10s", row.key + 3);
  std::snprintf(code, 11, "%s", code_text);
  if (description) std::snprintf(description, 61, "%.60s", row.description);
  return -1;
}

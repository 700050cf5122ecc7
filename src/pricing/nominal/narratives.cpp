// Narrative types and codes: checks, code reads, descriptions, formats and
// titles, with what was last read kept per type.
#include "src/pricing/nominal/narratives.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/table_absent.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/upper_calls.h"

namespace {

constexpr int kNarrativesTypes = 80;

const dictionary::Registration cenatype_definition({
    cenatype_file, "cenatype", "cenatype.m", "CEFILESDD", "Narrative types", 'S',
    sizeof(cenatype_rec),
    {DICTIONARY_FIELD_CHARS("type", 1, cenatype_rec, type),
     DICTIONARY_FIELD("validation", 1, cenatype_rec, validation),
     DICTIONARY_FIELD("code_format", 1, cenatype_rec, code_format),
     DICTIONARY_FIELD("desc_format", 1, cenatype_rec, description_format)},
    {{"cenatype_key", {"type"}, true}},
    {}});

const dictionary::Registration cenacode_definition({
    cenacode_file, "cenacode", "cenacode.m", "CEFILESDD", "Narrative codes", 'S',
    sizeof(cenacode_rec),
    {DICTIONARY_FIELD_CHARS("narr_key", 1, cenacode_rec, key),
     DICTIONARY_FIELD("description", 1, cenacode_rec, description)},
    {{"cenacode_key", {"narr_key"}, true}},
    {}});

// What is kept of one type; a text stays where it is, so a description
// handed out is overwritten by the next one asked for the same type.
struct NarrativesTypeCache {
  cenacode_rec row{};
  int found = 0;
  char description[61] = "";
  char code_format[7] = "";
  char description_format[7] = "";
  char title[31] = "";
};
std::array<NarrativesTypeCache, kNarrativesTypes + 1> caches;
std::string last_key;
// The status of the last code read that failed, 0 when it was answered.
int code_read_failure = 0;

std::string type_text(const char* type) {
  char text[4];
  std::snprintf(text, sizeof text, "%-3.3s", type ? type : "");
  return text;
}

int type_number(const std::string& type) {
  int number = 0;
  for (char c : type) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= kNarrativesTypes ? number : 0;
}

bool read_type(const std::string& kind, cenatype_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", kind.c_str());
  return FileRead(cenatype_file, 1, "D", 1, key, 0, row, 0) != 0;
}

// A format of the type's row, kept in the cache member; the default when the
// type is missing or gives none.
const char* kept_format(const char* type, char* (*kept)(NarrativesTypeCache&), const char* (*of_row)(const cenatype_rec&),
                        const char* default_format) {
  const std::string kind = type_text(type);
  if (kind == "000") {
    for (NarrativesTypeCache& cache : caches) kept(cache)[0] = '\0';
    return default_format;
  }
  const int number = type_number(kind);
  if (number == 0) return default_format;
  char* format = kept(caches[number]);
  if (format[0] == '\0') {
    cenatype_rec row{};
    // A table of types that fails ends the run rather than let the codes
    // take the default format; a company without one formats them all so.
    const char* found =
        optional_file_row_or_stop(read_type(kind, &row) ? 1 : 0, cenatype_file, 1, "cenatype.m") ? of_row(row) : "";
    std::snprintf(format, 7, "%s", blank_text(found, 6) ? default_format : found);
  }
  return format;
}

}  // namespace

void narrative_caches_reset() {
  last_key.clear();
  caches = {};
}

const char* narrative_format(const char* type) {
  return kept_format(
      type, [](NarrativesTypeCache& cache) -> char* { return cache.code_format; },
      [](const cenatype_rec& row) -> const char* { return row.code_format; }, "S10");
}

const char* narrative_description_format(const char* type) {
  return kept_format(
      type, [](NarrativesTypeCache& cache) -> char* { return cache.description_format; },
      [](const cenatype_rec& row) -> const char* { return row.description_format; }, "S60");
}

const char* narrative_type_text(const char* type) {
  const std::string kind = type_text(type);
  if (kind == "000") {
    for (NarrativesTypeCache& cache : caches) cache.title[0] = '\0';
    return "";
  }
  char* title = caches[type_number(kind)].title;
  if (title[0] == '\0') {
    // The titles are the narrative programs' messages, whoever asks.
    char state[APPSTATE_SIZE];
    saveapp(state);
    setapp("ce", "narr_codes", 0);
    std::snprintf(title, 31, "%.30s", fmsg(("na_type_" + kind).c_str(), 0));
    restapp(state);
  }
  return title;
}

int narrative_type_code_check(const char* text) {
  const std::string code = text ? text : "";
  const bool digits = code.size() == 3 && code.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) {
    fpopmsg("three_char_code", 0);
    return 0;
  }
  if (type_number(code) == 0) {
    char highest[4];
    std::snprintf(highest, sizeof highest, "%.*d", 3, kNarrativesTypes);
    fpopmsg("out_of_range", highest, 0);
    return 0;
  }
  return -1;
}

int narrative_type_exists(const char* type, int popup) {
  const std::string kind = type_text(type);
  cenatype_rec row{};
  // A table of types that fails ends the run: a type taken for one not on
  // file would switch off what it stands for. A company without the table
  // has no types.
  if (optional_file_row_or_stop(read_type(kind, &row) ? 1 : 0, cenatype_file, 1, "cenatype.m")) return -1;
  if (popup) fpopmsg("invalid_narr_type", kind.c_str(), 0);
  return 0;
}

int narrative_code_read(const char* type, const char* code, cenacode_rec* row) {
  const std::string kind = type_text(type);
  code_read_failure = 0;
  if (kind == "000") {
    last_key.clear();
    return -1;
  }
  char key[16];
  std::snprintf(key, sizeof key, "%-3.3s%-10.10s", kind.c_str(), code ? code : "");
  NarrativesTypeCache& cache = caches[type_number(kind)];
  if (last_key != key) {
    last_key = key;
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", key);
    cache.row = {};
    cache.found = FileRead(cenacode_file, 1, "D", 1, read_key, 0, &cache.row, 0) ? -1 : 0;
    const int status = *Geterrcode();
    if (!cache.found && read_failed(status) && !table_absent(cenacode_file, 1)) {
      // A failed read is no answer to keep: the next asks the table again.
      code_read_failure = status;
      last_key.clear();
      *Geterrcode() = status;
    }
  }
  if (row) *row = cache.row;
  return cache.found;
}

int narrative_code_read_failure() { return code_read_failure; }

int narrative_check(const char* type, const char* code, int popup, int blank_allowed) {
  const std::string kind = type_text(type);
  if (kind == "000") return -1;
  cenatype_rec type_row{};
  if (!read_type(kind, &type_row)) {
    // A type not on file (or no types table) is not validated; types that
    // cannot be read accept no code.
    const int status = *Geterrcode();
    if (!read_failed(status) || table_absent(cenatype_file, 1)) return -1;
    if (popup) fpopmsg("narr_type_not_read", kind.c_str(), std::to_string(status).c_str(), 0);
    return 0;
  }
  const char validation = type_row.validation[0];
  if (validation == 'n') return -1;
  if (blank_text(code, 10)) {
    if (blank_allowed && validation != 'm') return -1;
    if (popup) {
      fpopmsg(("blank_nacode_" + kind).c_str(), 0);
      return 0;
    }
  }
  if (narrative_code_read(kind.c_str(), code, nullptr)) return -1;
  if (code_read_failure) {
    if (popup) narrative_read_failure_told(kind.c_str(), code);
    return 0;
  }
  if (popup) fpopmsg(("miss_nacode_" + kind).c_str(), code, 0);
  return 0;
}

bool narrative_read_failure_told(const char* type, const char* code) {
  if (!code_read_failure) return false;
  fpopmsg("narr_code_not_read", trimmed_right(code ? code : "").c_str(), type,
          std::to_string(code_read_failure).c_str(), 0);
  return true;
}

const char* narrative_description(const char* type, const char* code) {
  const std::string kind = type_text(type);
  NarrativesTypeCache& cache = caches[type_number(kind)];
  cache.description[0] = '\0';
  cenacode_rec row{};
  if (kind != "000" && narrative_code_read(kind.c_str(), code, &row))
    std::snprintf(cache.description, sizeof cache.description, "%.60s", row.description);
  return cache.description;
}

namespace {

// -1 when the narrative type has a row and a code of it is on file, else 0.
int narrative_type_in_use(const char* type) {
  if (!narrative_type_exists(type, 0)) return 0;
  const std::string path = std::string(FilePrefix(cenacode_file)) + FileName(cenacode_file);
  int handle = -1;
  if (!opened_or_stop(AOpen(path.c_str(), nullptr, 0, &handle, 0, 0), "cenacode.m")) return 0;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%.3s", type);
  // Positions on the type, then reads the row after it: a failed table reads
  // nothing more (its failure is kept for the commands).
  const int positioned = ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  cenacode_rec row{};
  const bool found = (positioned >= 0 || positioned == dbstatus::missing) &&
                     ARead(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row) >= 0 &&
                     std::strncmp(row.key, type, 3) == 0;
  *Geterrcode() = dbi_close(handle, 0);
  return found ? -1 : 0;
}

// The data file layer's switch for narrative type "079" asks it here.
[[maybe_unused]] const bool narrative_type_registered =
    datafile_upper_calls().narrative_type_in_use.provide(narrative_type_in_use);

}  // namespace

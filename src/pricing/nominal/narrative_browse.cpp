// The windows over narrative codes and types: the window context of a type,
// the pick of a code through a work table, and the browse of the types.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/work_tables.h"

namespace {

// A row of the pick's work table, keyed by its code (codes of different
// types may be equal, so the key allows duplicates).
#pragma pack(push, 1)
struct pick_row {
  // The code comes first because the work table is keyed on the row's first 10 characters; the
  // eleventh byte is the end byte.
  char code[11];
  char type[4];
  char description[61];
};
#pragma pack(pop)
// The work table stores the row's raw bytes, so the packed size must stay 11 + 4 + 61 = 76.
static_assert(sizeof(pick_row) == 76);
static_assert(offsetof(pick_row, type) == 11);
static_assert(offsetof(pick_row, description) == 15);

// Instance 3 keeps this scan apart from the reads in narratives.cpp, which use instance 1 of the
// same tables.
constexpr int scan_instance = 3;
constexpr int browse_instance = 3;

// Copies the codes of the type (of every type when it is blank) into the work table.
void copy_codes(int work, const std::string& kind, bool every_type) {
  cenacode_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", every_type ? "" : kind.c_str());
  const char* mode = "F";
  const char* table = FileName(cenacode_file);
  if (!every_type) {
    // The type alone matches no code's key: the table is placed before the type's first code.
    file_row_or_stop(FileFindKey(cenacode_file, scan_instance, "D", 1, key), table);
    mode = "N";
  }
  while (file_row_or_stop(FileRead(cenacode_file, scan_instance, mode, 1, key, 0, &row, 0), table)) {
    mode = "N";
    // Keys begin with the type, so in key order the first row of another type ends the scan: for
    // "048", a key starting with "049" stops it. Without this test the codes of later types would
    // be copied too.
    if (!every_type && std::strncmp(row.key, kind.c_str(), 3) != 0) break;
    pick_row copy{};
    // The key has no separator: "048AB" splits into type "048" and code "AB".
    std::snprintf(copy.code, sizeof copy.code, "%.10s", row.key + 3);
    std::snprintf(copy.type, sizeof copy.type, "%.3s", row.key);
    std::snprintf(copy.description, sizeof copy.description, "%s", row.description);
    written_or_stop(dbi_write(work, &copy, sizeof copy, 1), "narrative pick list");
  }
}

}  // namespace

// Opening the form is only a probe for a window of the type's own, such as program
// "narr_codes_048", so the form is closed again at once. When the probe fails, or the type is
// blank, the general program replaces whatever context was set.
int narrative_app_select(const char* type) {
  if (!blank_text(type, 3)) {
    char program[32];
    std::snprintf(program, sizeof program, "%s_%-*.*s", "narr_codes", 3, 3, type);
    setapp("ce", program, 0);
    if (openform("main_narr") >= 0) {
      closform("main_narr");
      return -1;
    }
  }
  setapp("ce", "narr_codes", 0);
  return 0;
}

int narrative_code_browse(char* key_text, const char* type) {
  ScopedApp saved("ce", "narr_codes");
  narrative_app_select(type);
  const bool every_type = blank_text(type, 3);
  char kind[4];
  // Padded to three characters because copy_codes compares exactly three; a null type becomes
  // three blanks.
  std::snprintf(kind, sizeof kind, "%-3.3s", type ? type : "");
  NamedWorkTable work;
  char name[32];
  // The unique number keeps work tables apart: 42 gives "nab00042.t".
  std::snprintf(name, sizeof name, "nab%05d.t", uniqueno());
  if (work.create(name, sizeof(pick_row), 10, false) < 0) {
    fpopmsg("no_workfile", 0);
    return 0;
  }
  copy_codes(work.handle(), kind, every_type);

  // The columns point into this row and browse gets it as its row buffer, so it also holds the
  // chosen row afterwards. It must outlive the browse call.
  pick_row row{};
  int column = 1;
  BrFormat(column++, fmsg("code", 0), 'S', 10, 0, row.code, 0);
  if (every_type) BrFormat(column++, fmsg("type", 0), 'S', 3, 0, row.type, 0);
  // There is no increment here, so column ends as the number of columns handed to browse: 2 for
  // one type, 3 when the type column is shown.
  BrFormat(column, fmsg("description", 0), 'S', 60, 0, row.description, 0);
  BrTitle(every_type ? "" : narrative_type_text(kind));
  char start[121];
  std::snprintf(start, sizeof start, "%.10s", key_text + 3);
  browse(column, work.handle(), start, 10, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getgotkey() != fkey::accept) return 0;
  // The type comes from the chosen row, not from kind, which is blank when every type is listed.
  // The 13 characters and end byte fill bytes 0 to 13 and the description follows at 14, so the
  // caller's buffer needs 75 bytes. On any other key it is left as it was.
  std::snprintf(key_text, 14, "%-3.3s%-10.10s", row.type, row.code);
  std::snprintf(key_text + 14, 61, "%s", row.description);
  return -1;
}

// Packs type and code into one key text, so the window opens at the code already entered, and
// unpacks the choice from the same buffer. Without a choice, code and description keep their
// contents.
int narrative_pick(const char* type, char* code, char* description) {
  char key_text[14 + 61] = {};
  std::snprintf(key_text, 14, "%-3.3s%-10.10s", type ? type : "", code ? code : "");
  if (!narrative_code_browse(key_text, type)) return 0;
  std::snprintf(code, 11, "%.10s", key_text + 3);
  if (description) std::snprintf(description, 61, "%s", key_text + 14);
  return -1;
}

void narrative_type_title(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", narrative_type_text(reinterpret_cast<const cenatype_rec*>(row)->type));
}

int narrative_type_browse(char* buffer) {
  const int handle = FileHandle(cenatype_file, browse_instance);
  if (handle < 0) return 0;
  ScopedApp saved("ce", "narrative_types");
  cenatype_rec row{};
  char title[BROWSE_TEXT_SIZE] = "";
  BrFormat(1, fmsg("type", 0), 'S', 3, 0, row.type, 0);
  BrFormat(2, fmsg("description", 0), 'S', 30, 0, title, 0);
  // The type row holds no title, so this callback supplies the text of column 2 from the row's
  // type.
  brfmtfld(2, narrative_type_title);
  BrFormat(3, fmsg("code_val", 0), 'S', 6, 0, row.code_format, 0);
  BrFormat(4, fmsg("desc_val", 0), 'S', 6, 0, row.description_format, 0);
  BrFormat(5, fmsg("validate", 0), 'S', 1, 0, row.validation, 0);
  char start[121];
  std::snprintf(start, sizeof start, "%.3s", buffer);
  browse(5, handle, start, 3, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getgotkey() != fkey::accept) return 0;
  // The whole row is copied back, so the buffer must hold a full cenatype_rec although only its
  // first three characters set the starting place.
  std::memcpy(buffer, &row, sizeof row);
  return -1;
}

// Each of the ten bytes is looked at, not just those up to the first end byte: "AB", an end byte
// and "CD" gives "AB CD" and then blanks. All ten must therefore be initialised by the caller.
int blank_pad_10(char* text) {
  for (int i = 0; i < 10; ++i)
    if (text[i] == '\0') text[i] = ' ';
  text[10] = '\0';
  return -1;
}

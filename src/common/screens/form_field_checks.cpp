// Form field checks: optional screen and print fields, definition rows.
#include "src/common/screens/form_field_checks.h"

#include <cstdio>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

// Asks whether a form field, a print field or a definition row is present, so that callers can
// adapt to what is installed. The three checks stand alone, and their answers differ:
// print_field_exists says yes with -1, the others with 1.
int use_field_if_exists(int field_no, const char* field, int occurrence, const char* value, const char* type,
                        const char* form) {
  usefield(field_no, field, occurrence, value, type);
  return FieldExistence(Getc_appid(), form, field) > 1 ? 1 : 0;
}

int print_field_exists(const char* print_form, const char* field) {
  char name[32];
  std::snprintf(name, sizeof name, "%s", field ? field : "");
  int value = 0, line = 0, column = 0, width = 0, block = 0, elements = 0, right = 0, page = 0;
  const int answer = PFieldenq(print_form, &value, name, &line, &column, &width, &block, &elements, &right, &page);
  *Geterrcode() = answer;
  return answer == 1 ? -1 : 0;
}

int definition_row_exists(const char* prefix, const char* suffix, int first, int second) {
  // Eleven characters and the terminator; a longer table name is cut off.
  char name[12];
  std::snprintf(name, sizeof name, "%sfm%s.m", prefix ? prefix : "", suffix ? suffix : "");
  char path[4200];
  evalpath(path, Get_mdpath(), name);
  int handle = -1;
  if (AOpen(path, nullptr, 0, &handle, 0, 0) < 0) return 0;
  char key[121];
  std::snprintf(key, sizeof key, wkformat, first, second);
  // No row buffer is passed, since only the presence of the key counts.
  const int found = ARead(handle, 1, key, 1, 0, nullptr, 0) >= 0 ? 1 : 0;
  *Geterrcode() = dbi_close(handle, 0);
  // The status code now tells how the close went, so the answer has to come from found.
  return found;
}

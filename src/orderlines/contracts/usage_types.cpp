// The usage types of consumable order lines.
#include "src/orderlines/contracts/usage_types.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/wait_sources.h"

namespace {

// Works out which usage types a model allows and puts one on a consumable line. The rbausm rows
// are keyed by the model in ten characters, then the usage type in ten, so a model's rows lie
// together and the type is read from offset 10. A type counts only when its rbutype row is found
// and is metered "N". The line check ties this together: it counts the offered types, takes a
// single one or opens the browse, then reads the type's own row for the class the line gets.
constexpr int kUsageTypesInstance = 1;

bool read_usage_type(const char* usage_type, rbutype_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", usage_type);
  return FileRead(rbutype_file, kUsageTypesInstance, "D", 1, key, 0, row, 0) != 0;
}

int offered_filter(char* row) { return usage_type_offered(reinterpret_cast<const rbausm_rec*>(row)); }

}  // namespace

int usage_type_offered(const rbausm_rec* row) {
  rbutype_rec type{};
  return read_usage_type(row->key + 10, &type) && type.metered[0] == 'N' ? 1 : 0;
}

int usage_types_allowed(const char* model, char* usage_type) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", model);
  const std::string wanted(key);
  int count = 0;
  rbausm_rec row{};
  // The start key holds the model alone, so reading begins at its first row. The loop ends at
  // another model or at the second offered type, because none, one and several are all that must
  // be told apart.
  for (int found = FileReadFrom(rbausm_file, kUsageTypesInstance, 1, key, &row);
       found && std::string(row.key, 10) == wanted && count < 2;
       found = FileRead(rbausm_file, kUsageTypesInstance, "N", 1, key, 0, &row, 0)) {
    if (!usage_type_offered(&row)) continue;
    // Only the first offered type is copied, so with a result of 2 the buffer still holds that
    // first one.
    if (++count == 1) std::snprintf(usage_type, 11, "%.10s", row.key + 10);
  }
  return count;
}

int usage_type_browse(const char* model, char* usage_type) {
  char low[121];
  std::snprintf(low, sizeof low, "%-10.10s", model);
  char start[121];
  std::snprintf(start, sizeof start, "%-10.10s%-10.10s", model, usage_type);
  rbausm_rec row{};
  BrTitle(fmsg("model_usage_types", 0));
  BrFormat(1, fmsg("usage_type", 0), 'S', 10, 0, row.key + 10, 0);
  // The same ten characters at both ends keep the browse within this model's rows.
  brrange(low, low);
  BrSelrec(offered_filter, 0);
  WRecordSourceLocation("BROWSE", wait_source::lines, __LINE__);
  browse(1, FileHandle(rbausm_file, kUsageTypesInstance), start, 20, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(usage_type, 11, "%.10s", row.key + 10);
  return 1;
}

void line_usage_model(const line_ctx* line, char* model) { std::snprintf(model, 11, "%-10.10s", line->line.product); }

int usage_type_check(line_ctx* line, int force) {
  opdet_xstruct& ext = line->line_ext;
  if (ext.contracted[0] != 'C') return 1;
  bool chosen = false;
  if (blank_text(ext.usage_type, 10) || force) {
    char model[11];
    line_usage_model(line, model);
    char usage_type[11] = {};
    const int offered = usage_types_allowed(model, usage_type);
    if (offered == 0) {
      fpopmsg("no_allow_usage_type", model, 0);
      return 0;
    }
    // The count left the first offered type in the buffer. The line's own type replaces it so that
    // the browse starts there.
    if (offered > 1) std::snprintf(usage_type, sizeof usage_type, "%.10s", ext.usage_type);
    // Leaving the browse without F9 changes nothing on the line, and the read below then tests the
    // type it already had.
    if (offered == 1 || usage_type_browse(model, usage_type)) {
      std::snprintf(ext.usage_type, sizeof ext.usage_type, "%s", usage_type);
      chosen = true;
    }
  }
  rbutype_rec type{};
  if (!read_usage_type(ext.usage_type, &type)) {
    // A type that was on the line before this call stays there, although the check fails.
    if (chosen) ext.usage_type[0] = '\0';
    return 0;
  }
  std::snprintf(line->usage_class, sizeof line->usage_class, "%.1s", type.record_against);
  return 1;
}

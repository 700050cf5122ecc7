// Effective dates of documents: the document types cedoctype.m, the checks
// against the document date and the last date used, and its recording.
#include "src/pricing/reference/effective_dates.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/periods/periods.h"

namespace {

const dictionary::Registration cedoctype_definition({
    cedoctype_file, "cedoctype", "cedoctype.m", "CEFILESDD", "Document types", 'S', sizeof(cedoctype_rec),
    {DICTIONARY_FIELD_CHARS("doc_type", 1, cedoctype_rec, type),
     DICTIONARY_FIELD("last_eff_date", 1, cedoctype_rec, last_date),
     DICTIONARY_FIELD("eff_date_rule", 1, cedoctype_rec, rule)},
    {{"cedoctype_key", {"doc_type"}, true}},
    {}});

constexpr int read_mode = 0;
constexpr int update_mode = 2;

std::string doctype_path() { return buildpath("CEFILESDD", "cedoctype.m"); }

void type_key(char* key, const char* type) { std::snprintf(key, 121, "%-3.3s", type ? type : ""); }

// The type's row, all blank when the table or the row is missing; the
// status of a table that is there but cannot be read goes to failure.
cedoctype_rec type_row(const char* type, int* failure = nullptr) {
  cedoctype_rec row{};
  PathTable table(doctype_path(), read_mode);
  char key[121];
  type_key(key, type);
  const int status = table.handle() < 0 ? *Geterrcode() : ARead(table.handle(), 1, key, 1, 0, &row, sizeof row);
  if (status < 0) row = cedoctype_rec{};
  if (failure) *failure = status < 0 && !dbstatus::no_row(status) ? status : 0;
  return row;
}

}  // namespace

int eff_date_check(const char* effective_date, const char* document_date, const char* type, int popup) {
  const cedoctype_rec row = type_row(type);
  if (date_compare(effective_date, document_date) >= 0) return -1;
  if (row.rule != '3' && popup) fpopmsg("eff_lt_doc", effective_date, document_date, 0);
  return row.rule == '3' || row.rule == '2' ? -1 : 0;
}

int eff_date_order_check(const char* effective_date, const char* type) {
  int failure = 0;
  const cedoctype_rec row = type_row(type, &failure);
  // Without the last date used, no date can be shown to be in order.
  if (failure) {
    char key[121];
    type_key(key, type);
    fpopmsg("doctype_not_read", field_text(key, 3).c_str(), std::to_string(failure).c_str(), 0);
    return 0;
  }
  if (!blank_text(row.last_date, sizeof row.last_date - 1) && date_compare(effective_date, row.last_date) < 0) {
    fpopmsg("eff_out_of_order", effective_date, row.last_date, 0);
    return 0;
  }
  return -1;
}

int eff_date_record(const char* effective_date, const char* type) {
  if (blank_text(effective_date, 8)) return -1;
  PathTable table(doctype_path(), update_mode);
  char key[121];
  type_key(key, type);
  int status = table.handle() < 0 ? *Geterrcode() : dbstatus::locked;
  // No document types: no dates are kept. A table that is there but cannot
  // be opened keeps the date unrecorded, and says so.
  if (status == dbstatus::missing) return -1;
  cedoctype_rec row{};
  LockWait wait(std::string("document type ") + key);
  while (table.handle() >= 0 &&
         (status = ARead(table.handle(), 1, key, 1, 1, &row, sizeof row)) == dbstatus::locked && wait.again()) {
  }
  if (table.handle() >= 0 && (status >= 0 || status == dbstatus::missing)) {
    const bool exists = status >= 0;
    std::snprintf(row.type, sizeof row.type, "%-3.3s", type ? type : "");
    std::snprintf(row.last_date, sizeof row.last_date, "%.9s", effective_date);
    status = exists ? ARewrite(table.handle(), &row, sizeof row, 0) : AWrite(table.handle(), &row, sizeof row, 0);
    dbi_unlock(table.handle(), 0);
  }
  if (status >= 0) return -1;
  fpopmsg("eff_date_not_recorded", field_text(key, 3).c_str(), std::to_string(status).c_str(), 0);
  return 0;
}

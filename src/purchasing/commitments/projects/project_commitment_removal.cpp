// Removing the project commitments of a purchase document or of one line.
#include "src/purchasing/commitments/projects/project_commitment_removal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/projects/pb_order_amounts.h"
#include "src/datafile/access/document_failure.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/commitments/commitment_keeping.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"
#include "src/purchasing/commitments/projects/project_summaries.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

namespace {

constexpr int removal_instance = 4;

struct project_table {
  int (*findkey)(char*, int, char, int);
  int (*read)(void*, int, int, char, int, char*);
  int (*erase)(int);
  int (*unlock)(int);
  int gross;
};
const project_table currency_table{prco_findkey, prco_read, prco_delete, prco_unlock, 0};
const project_table gross_table{prcog_findkey, prcog_read, prcog_delete, prcog_unlock, 1};

enum class removal { removed, none_left, failed };

std::string key_text(const char* key, std::size_t width) { return std::string(key, strnlen(key, width)); }

// Removes the next row of the document (and line) from the table: removed,
// none left, or failed (the document has failed with it: a row held past
// the run's wait, a table that cannot be read, a row that cannot go).
removal remove_next(const project_table& table, const prco_line_fields& wanted, bool by_line) {
  char key[121];
  prco_key3_pack(key, &wanted);
  if (!table.findkey(key, removal_instance, 'D', 3) && read_failed(*Geterrcode())) {
    document_failed("the project commitments of " + key_text(key, 14) + " could not be read");
    return removal::failed;
  }
  prco_record found{};
  LockWait wait("project commitment row");
  for (;;) {
    if (table.read(&found, 1, removal_instance, 'N', 3, key)) break;
    if (dbstatus::no_row(*Geterrcode())) return removal::none_left;
    if (*Geterrcode() != dbstatus::locked) {
      document_failed("the project commitments of " + key_text(key, 14) + " could not be read");
      return removal::failed;
    }
    prco_key_fields fields{};
    prco_key1_unpack(found.row.key1, &fields);
    if (!commitment_row_wait(wait, "proj_commit_locked", fields.project, fields.expense, wanted.document))
      return removal::failed;
  }
  prco_line_fields row{};
  prco_key3_unpack(found.row.key3, &row);
  if (std::memcmp(row.document, wanted.document, 10) != 0 || (by_line && std::memcmp(row.line, wanted.line, 4) != 0)) {
    table.unlock(removal_instance);
    return removal::none_left;
  }
  const bool erased = table.erase(removal_instance) != 0;
  table.unlock(removal_instance);
  if (!erased) {
    document_failed("project commitment row " + key_text(found.row.key1, sizeof found.row.key1) +
                    " could not be removed");
    return removal::failed;
  }
  if (std::strcmp(found.row.type, "C") == 0) {
    if (UsingDA0552()) pb_commit_order_amount((std::string(row.document, 10) + std::string(row.line, 4)).c_str(),
                                              -found.row.base_value);
    prco_key_fields fields{};
    prco_key1_unpack(found.row.key1, &fields);
    update_project_summaries(fields.project, fields.expense, fields.period_key, 1, -found.row.base_value,
                             table.gross);
  }
  return removal::removed;
}

// Every row of the document (and line) in the table; false when the
// removal failed.
bool remove_all(const project_table& table, const prco_line_fields& wanted, bool by_line) {
  removal step;
  while ((step = remove_next(table, wanted, by_line)) == removal::removed) {
  }
  return step == removal::none_left;
}

// Each kept table loses all the rows of the document: one table may hold
// rows the other has not (a line raised while only one was kept).
void remove_rows(const char* document, const char* line) {
  prco_line_fields wanted{};
  std::snprintf(wanted.document, sizeof wanted.document, "%-10.10s", document);
  std::snprintf(wanted.line, sizeof wanted.line, "%-4.4s", line ? line : "");
  std::snprintf(wanted.sequence, sizeof wanted.sequence, "%6s", "");
  if (gross_commitments_kept() && !remove_all(gross_table, wanted, line != nullptr)) return;
  if (currency_commitments_kept()) remove_all(currency_table, wanted, line != nullptr);
}

}  // namespace

void delete_document_project_commitments(const char* tagged_header) {
  remove_rows(tagged_header + 1 + (tagged_header[0] == 'R' ? 9 : 0), nullptr);
}

void delete_line_project_commitments(const char* line_key) {
  char document[11];
  std::snprintf(document, sizeof document, "%.10s", line_key);
  remove_rows(document, line_key + 10);
}

// Removing the project commitments of a purchase document or of one line.
#include "src/purchasing/commitments/project_commitment_removal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/lock_wait.h"
#include "platform/core/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/assets/pb_order_amounts.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/commitments/commitment_keeping.h"
#include "src/purchasing/commitments/project_commitment_table.h"
#include "src/purchasing/commitments/project_summaries.h"
#include "src/tables/project_keys.h"
#include "src/tables/project_tables.h"

namespace {

// Removes project commitment rows of a whole document or of one line. Both public functions reduce
// their key to a document and an optional line for remove_rows, which calls remove_next for each
// kept table in turn. Every pass seeks afresh with the same key, since the row found before it is
// gone. Finding, reading, erasing and unlocking all go through this one instance, so they act on
// the same current row.
constexpr int removal_instance = 4;

struct project_table {
  int (*findkey)(char*, int, char, int);
  int (*read)(void*, int, int, char, int, char*);
  int (*erase)(int);
  int (*unlock)(int);
  int gross;
};
// The initialisers follow the member order of project_table; findkey, erase and unlock must come
// from the same table as read, or the lock and the erase would hit different files.
const project_table currency_table{prco_findkey, prco_read, prco_delete, prco_unlock, 0};
const project_table gross_table{prcog_findkey, prcog_read, prcog_delete, prcog_unlock, 1};

// Removes the next row of the document (and line) from the table; false when
// there is none left.
bool remove_next(const project_table& table, const prco_line_fields& wanted, bool by_line) {
  char key[121];
  prco_key3_pack(key, &wanted);
  // The wanted key has a blank sequence, and a blank line for a whole document, so it sorts ahead
  // of the numbered rows and the 'N' read moves on to the first of them.
  table.findkey(key, removal_instance, 'D', 3);
  prco_record found{};
  LockWait wait("project commitment row");
  for (;;) {
    if (table.read(&found, 1, removal_instance, 'N', 3, key)) break;
    if (*Geterrcode() != dbstatus::locked) return false;
    // An unattended run gives up once LockWait allows no further try; an attended one shows the
    // pop-up and tries again without that bound.
    if (!run_attended()) {
      if (!wait.again()) return false;
      continue;
    }
    prco_key_fields fields{};
    prco_key1_unpack(found.row.key1, &fields);
    ScopedApp app("po", "commitment_posting");
    fpopmsg("proj_commit_locked", fields.project, fields.expense, wanted.document, 0);
  }
  prco_line_fields row{};
  prco_key3_unpack(found.row.key3, &row);
  // The fields are padded to full width, so a wanted "PO1" differs from "PO12" at the fourth byte.
  // The row read is locked even when it belongs to another document, hence the unlock.
  if (std::memcmp(row.document, wanted.document, 10) != 0 || (by_line && std::memcmp(row.line, wanted.line, 4) != 0)) {
    table.unlock(removal_instance);
    return false;
  }
  table.erase(removal_instance);
  table.unlock(removal_instance);
  // The copy in found outlives the erase. Only "C" rows are taken back out of the totals: a base
  // value of 250 is passed on as -250.
  if (std::strcmp(found.row.type, "C") == 0) {
    if (UsingDA0552()) pb_commit_order_amount((std::string(row.document, 10) + std::string(row.line, 4)).c_str(),
                                              -found.row.base_value);
    prco_key_fields fields{};
    prco_key1_unpack(found.row.key1, &fields);
    update_project_summaries(fields.project, fields.expense, fields.period_key, 1, -found.row.base_value,
                             table.gross);
  }
  return true;
}

// One row of each kept table a pass, until a table has none left.
void remove_rows(const char* document, const char* line) {
  prco_line_fields wanted{};
  std::snprintf(wanted.document, sizeof wanted.document, "%-10.10s", document);
  std::snprintf(wanted.line, sizeof wanted.line, "%-4.4s", line ? line : "");
  std::snprintf(wanted.sequence, sizeof wanted.sequence, "%6s", "");
  const bool gross = gross_commitments_kept();
  const bool currency = currency_commitments_kept();
  for (;;) {
    if (gross && !remove_next(gross_table, wanted, line != nullptr)) return;
    if (currency && !remove_next(currency_table, wanted, line != nullptr)) return;
    // With neither table kept no removal above runs, and without this return the loop would never
    // end.
    if (!gross && !currency) return;
  }
}

}  // namespace

void delete_document_project_commitments(const char* tagged_header) {
  // The number starts after the tag byte, at offset 1, or at offset 10 when the tag is 'R'.
  remove_rows(tagged_header + 1 + (tagged_header[0] == 'R' ? 9 : 0), nullptr);
}

void delete_line_project_commitments(const char* line_key) {
  char document[11];
  std::snprintf(document, sizeof document, "%.10s", line_key);
  remove_rows(document, line_key + 10);
}

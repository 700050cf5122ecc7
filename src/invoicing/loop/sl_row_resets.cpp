// Sales-ledger invoice row resets and the project rows of posted documents.
#include "src/invoicing/loop/sl_row_resets.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/projects/project_tables.h"
#include "src/datafile/access/document_failure.h"
#include "platform/globals/status.h"

namespace {

// Clears the whole field to zero bytes and then writes the given number of blanks at its start.
// The count must not exceed N, and the field ends in a terminator only when the count is smaller
// than N.
template <std::size_t N>
void sl_row_resets_blank_text(char (&field)[N], int blanks) {
  std::memset(field, 0, N);
  std::memset(field, ' ', static_cast<std::size_t>(blanks));
}

void preset(slinv_rec& row, int entry, const char* def_vat_code, const char* type) {
  std::snprintf(row.vat_code[entry], sizeof row.vat_code[entry], "%.3s", def_vat_code);
  std::snprintf(row.goods_vat[entry], sizeof row.goods_vat[entry], "%s", type);
}

}  // namespace

// The loop blanks every slot, so the presets have to come after it. cos_mode is compared exactly:
// "yes" or "YES " leaves entries 2 and 3 blank.
void sl_row_analysis_reset(slinv_rec& row, const char* cos_mode, const char* def_vat_code) {
  for (int i = 0; i < invoice_slots; ++i) {
    sl_row_resets_blank_text(row.nominal_code[i], 16);
    sl_row_resets_blank_text(row.nominal_description[i], 30);
    sl_row_resets_blank_text(row.vat_code[i], 3);
    sl_row_resets_blank_text(row.goods_vat[i], 1);
    sl_row_resets_blank_text(row.expense_code[i], 10);
    sl_row_resets_blank_text(row.job_code[i], 10);
    row.foreign_value[i] = 0;
    row.value[i] = 0;
  }
  if (std::strcmp(cos_mode, "YES") == 0) {
    preset(row, 2, def_vat_code, "G");
    preset(row, 3, def_vat_code, "G");
  }
  preset(row, 0, def_vat_code, "G");
  preset(row, 1, def_vat_code, "V");
}

// Zero bytes here, not the blanks that sl_row_analysis_reset writes; the key of the project row is
// left as it stands.
void sl_row_projects_reset(sl_proj_row_rec& project_row) {
  std::memset(project_row.project, 0, sizeof project_row.project);
  std::memset(project_row.cost_code, 0, sizeof project_row.cost_code);
}

void sl_row_projects_write(int handle, slinv_rec& row, sl_proj_row_rec& project_row, sl_proj_row_rec& work_row) {
  char key[121] = {};
  // The key is the leading bytes of the invoice row, so slinv_rec must begin with the same key
  // layout as the project row.
  std::memcpy(key, &row, sizeof project_row.key);
  const int found = ARead(handle, 1, key, 1, 0, &work_row, static_cast<int>(sizeof work_row));
  if (found != 0) {
    if (!dbstatus::no_row(found)) document_failed("the project row " + std::string(key, 28) + " could not be read");
    return;
  }
  std::memcpy(project_row.key, &row, sizeof project_row.key);
  const bool zero_goods_kept = SysKeyYes("OPZEROGDS", "00");
  for (int i = 0; i < invoice_slots; ++i) {
    // Only the foreign value decides, not row.value. An entry with foreign value 0 goes, unless
    // "OPZEROGDS" is on and its type starts with 'Z'.
    const bool kept = row.foreign_value[i] != 0 || (zero_goods_kept && row.goods_vat[i][0] == 'Z');
    if (kept) {
      std::memcpy(project_row.project[i], work_row.project[i], sizeof project_row.project[i]);
      std::memcpy(project_row.cost_code[i], work_row.cost_code[i], sizeof project_row.cost_code[i]);
    } else {
      sl_row_resets_blank_text(project_row.project[i], 10);
      sl_row_resets_blank_text(project_row.cost_code[i], 10);
      // The invoice row is changed in place, so a caller that wants these blanks stored must write
      // the row after this call.
      sl_row_resets_blank_text(row.vat_code[i], 3);
      sl_row_resets_blank_text(row.goods_vat[i], 1);
    }
  }
  if (!prsi_write(&project_row, 2, 1))
    document_failed("the project row " + std::string(key, 28) + " could not be written");
}

// The project codes of invoice rows and the project remapping.
#include "src/salesledger/invoice_posting/invoice_project_remap.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/salesledger/invoice_posting/invoice_post_run.h"
#include "src/salesledger/invoice_posting/invoice_rows.h"
#include "src/tables/projects/project_tables.h"

namespace {

constexpr int remap_project_instance = 3;

// The invoice last remapped and whether any invoice failed, for one run.
struct project_remap_state {
  std::string last_invoice;
  int result = -1;
};
project_remap_state remap_state;

// Remaps the entries of one row; false when one was refused.
bool remap_row_entries(slinv_rec* row, const sl_proj_row_rec& project) {
  char period[5];
  invoice_project_period(*row, period);
  const std::string date = field_text(row->invoice_date, 8);
  bool accepted = true;
  for (int n = 0; n < invoice_slots; ++n) {
    const std::string code = field_text(project.project[n], sizeof project.project[n]);
    const std::string expense = field_text(project.cost_code[n], sizeof project.cost_code[n]);
    if (code.empty() && expense.empty()) continue;
    char account[17] = {};
    const int checked = project_posting_check(code.c_str(), expense.c_str(), account, 1, 0, period, date.c_str());
    // Only an answer above 0 gives an account: 0 is a project whose
    // integration codes map to none, a refusal as the others are.
    if (checked < 1) {
      accepted = false;
    } else if (!blank(account)) {
      std::snprintf(row->nominal_code[n], sizeof row->nominal_code[n], "%s", account);
    }
  }
  return accepted;
}

// The invoice's rows, each read with lock and held until the remapping has
// written them all, so that its accounts change all together or not at all.
// False when a row could not be had: another user holds it (status -8,
// held_row naming it) or storage failed.
bool hold_invoice_rows(int handle, const char* invoice_key, std::vector<slinv_rec>* rows, std::string* held_row) {
  char key[64];
  std::snprintf(key, sizeof key, "%s", invoice_key);
  slinv_rec row{};
  for (bool first = true; invoice_next_row(handle, invoice_key, key, first, 1, &row); first = false)
    rows->push_back(row);
  if (*Geterrcode() == -8)
    *held_row = field_text(row.invoice, sizeof row.invoice) + field_text(row.row_number, sizeof row.row_number);
  return !invoice_rows_storage_failed();
}

void list_refused(LinkedList* errors, const char* invoice_key) {
  char entry[slinv_invoice_key_length + 1];
  std::snprintf(entry, sizeof entry, "%s", invoice_key);
  list_try_write(errors, entry);
  remap_state.result = 0;
}

// Mode 2 for one invoice: false when storage failed. An invoice with a row
// another user holds is refused whole, as the posting run passes over an
// invoice it cannot hold: nothing of it is remapped, it is listed (so it
// is not posted on the accounts it has) and the system log names the row.
bool remap_invoice(int handle, const char* invoice_key, LinkedList* errors) {
  TransactionScope scope;
  std::vector<slinv_rec> rows;
  std::string held_row;
  if (!hold_invoice_rows(handle, invoice_key, &rows, &held_row)) {
    if (*Geterrcode() != -8) {
      scope.fail("the invoice rows could not be read for their project remapping");
      return false;
    }
    dbi_unlock(handle, 0);
    invoice_post_log("refused", "refusal", fmsg("record_locked", held_row.c_str(), 0));
    list_refused(errors, invoice_key);
    remap_state.last_invoice = invoice_key;
    return scope.commit();
  }
  bool listed = false;
  for (slinv_rec& row : rows) {
    sl_proj_row_rec project{};
    if (!invoice_row_project(row, &project)) {
      scope.fail("an invoice row could not be read for its project remapping");
      return false;
    }
    if (!remap_row_entries(&row, project) && !listed) {
      list_refused(errors, invoice_key);
      listed = true;
    }
    // The row held is made the handle's current one again for its rewrite.
    char row_key[slinv_row_key_length + 1];
    std::memcpy(row_key, &row, slinv_row_key_length);
    row_key[slinv_row_key_length] = '\0';
    slinv_rec stored{};
    if (!HandleFileRead(slinv_file, handle, "D", 1, row_key, 1, &stored, 0) ||
        !HandleFileRewrite(slinv_file, handle, &row)) {
      scope.fail("a remapped invoice row could not be written");
      return false;
    }
  }
  dbi_unlock(handle, 0);
  remap_state.last_invoice = invoice_key;
  return scope.commit();
}

}  // namespace

int invoice_row_with_project(int handle, slinv_rec* row, sl_proj_row_rec* project, int projects, int lock,
                             const char* key) {
  char row_key[64];
  std::snprintf(row_key, sizeof row_key, "%s", key);
  const int read = HandleFileRead(slinv_file, handle, "D", 1, row_key, lock, row, 0);
  if (!read || !projects) return read;
  return invoice_row_project(*row, project) ? read : 0;
}

bool invoice_row_project(const slinv_rec& row, sl_proj_row_rec* project) {
  char project_key[121] = {};
  std::memcpy(project_key, &row, sizeof project->key);
  if (prsi_read(project, 0, remap_project_instance, 'D', 1, project_key)) return true;
  const int status = *Geterrcode();
  if (status != -2 && status != -4) return false;
  *project = sl_proj_row_rec{};
  std::memcpy(project->key, &row, sizeof project->key);
  *Geterrcode() = 0;
  return true;
}

int project_remap(int mode, int invoice_handle, const slinv_rec* row, LinkedList* errors) {
  switch (mode) {
    case 1:
      remap_state = project_remap_state{};
      list_create_unique(errors, slinv_invoice_key_length + 1, slinv_invoice_key_length);
      return remap_state.result;
    case 2: {
      char invoice_key[slinv_invoice_key_length + 1];
      std::memcpy(invoice_key, row, slinv_invoice_key_length);
      invoice_key[slinv_invoice_key_length] = '\0';
      if (remap_state.last_invoice == invoice_key) return remap_state.result;
      return remap_invoice(invoice_handle, invoice_key, errors) ? remap_state.result : -2;
    }
    case 3:
      list_free(errors);
      return remap_state.result;
    default:
      return remap_state.result;
  }
}

bool project_remap_refused(LinkedList* errors, const char* invoice_key) {
  if (!list_created(errors)) return false;
  char key[slinv_invoice_key_length + 1];
  std::snprintf(key, sizeof key, "%s", invoice_key);
  char entry[slinv_invoice_key_length + 1];
  return list_read(errors, "D", 0, key, entry) != 0;
}

void invoice_project_period(const slinv_rec& row, char period[5]) {
  std::string year = field_text(row.year, 4), month = field_text(row.period, 2);
  if (year.size() == 4) year = year.substr(2);
  if (year.empty()) year = SysKeyValue("SLYEAR", "10");
  if (month.empty()) month = SysKeyValue("SLPERIOD", "10");
  if (month.size() == 1) month = "0" + month;
  std::snprintf(period, 5, "%-2.2s%-2.2s", year.c_str(), month.c_str());
}

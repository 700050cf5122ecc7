// Consuming the received-not-invoiced rows of gross commitments.
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/gross/gross_received_rows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/unaligned.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/purchasing/commitments/fulfilment_marks.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

namespace {

constexpr int received_instance = 4;
constexpr int gross_received_rows_project_instance = 2;

// value and base given up by the amount; true when the row stays. The
// amounts are a packed row's fields: they are read and written as bytes.
bool reduce(double* value, double* outstanding, double* base_value, double* base_outstanding, double amount,
            double base_amount) {
  if (std::fabs(load_unaligned(value)) <= std::fabs(amount)) return false;
  store_unaligned(value, load_unaligned(value) - amount);
  store_unaligned(outstanding, load_unaligned(outstanding) + std::fabs(amount));
  store_unaligned(base_value, load_unaligned(base_value) - base_amount);
  store_unaligned(base_outstanding, load_unaligned(base_outstanding) + std::fabs(base_amount));
  return true;
}

// A read under lock of the walk over a commitment's rows: the read again,
// from where it stood, while another user holds the row (within the run's
// wait). False at the end of the rows, or when the row could not be had;
// then the document has failed, for an invoice must not stand while the
// goods it pays stay received-not-invoiced.
bool read_held(const std::string& what, const std::function<bool()>& read) {
  LockWait wait(what);
  for (;;) {
    if (read()) return true;
    const int status = *Geterrcode();
    if (dbstatus::no_row(status)) return false;
    if (status == dbstatus::locked && wait.again()) continue;
    if (status != dbstatus::locked) document_failed(what + " could not be read");
    return false;
  }
}

}  // namespace

void reduce_received_gross_row(const char* history_key, double amount, double base_amount) {
  ScopedApp app("po", "commitment_posting");
  char key[121];
  std::snprintf(key, sizeof key, "%-37.37s%6d", history_key, 1);
  const std::string prefix(key, commitment_coding_prefix_length);
  nlcohis_rec row{};
  const std::string what = "the received rows of commitment " + prefix;
  auto read = [&](const char* mode) {
    return read_held(what, [&] { return FileRead(nlcohisg_file, received_instance, mode, 1, key, 1, &row, 0) != 0; });
  };
  for (bool found = read("D"); found && std::strncmp(row.key1, prefix.c_str(), prefix.size()) == 0; found = read("N")) {
    if (row.type[0] != 'R') {
      FileUnlock(nlcohisg_file, received_instance);
      continue;
    }
    const bool changed = reduce(&row.value, &row.outstanding, &row.base_value, &row.base_outstanding, amount,
                                base_amount)
                             ? FileRewrite(nlcohisg_file, received_instance, &row) != 0
                             : FileDelete(nlcohisg_file, received_instance) != 0;
    commitment_written(changed, "received row " + std::string(row.key1, 43));
    break;
  }
  FileUnlock(nlcohisg_file, received_instance);
}

void reduce_received_gross_project_row(prco_key_fields fields, double amount, double base_amount) {
  std::snprintf(fields.sequence, sizeof fields.sequence, "%6d", 1);
  char key[121];
  prco_key1_pack(key, &fields);
  prco_record record{};
  // Stands on the project commitment row.
  if (!prcog_findkey(key, gross_received_rows_project_instance, 'D', 1) &&
      !document_placed(*Geterrcode(), std::string("project commitment ") + key))
    return;
  const std::string what = std::string("the received rows of project commitment ") + key;
  // The rows of the commitment lie together in key order: past them no row
  // can be its received row, and rows of other commitments are not held.
  while (read_held(what, [&] { return prcog_read(&record, 0, gross_received_rows_project_instance, 'N', 1, key) != 0; })) {
    prco_key_fields found{};
    prco_key1_unpack(record.row.key1, &found);
    if (!project_key_fields_equal(&found, &fields)) return;
    if (record.row.type[0] != 'R') continue;
    char received[121];
    std::snprintf(received, sizeof received, "%s", record.row.key1);
    if (!read_held(what, [&] { return prcog_read(&record, 1, gross_received_rows_project_instance, 'D', 1, received) != 0; })) return;
    if (reduce(&record.row.value, &record.row.outstanding, &record.row.base_value, &record.row.base_outstanding,
               amount, base_amount))
      commitment_written(prcog_rewrite(&record, gross_received_rows_project_instance) != 0, std::string("received project row ") + key);
    else
      commitment_written(prcog_delete(gross_received_rows_project_instance) != 0, std::string("received project row ") + key);
    prcog_unlock(gross_received_rows_project_instance);
    return;
  }
}

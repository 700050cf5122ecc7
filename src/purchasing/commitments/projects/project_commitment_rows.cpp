// Reading and writing a project commitment row in the table a flag chooses.
#include "src/purchasing/commitments/projects/project_commitment_rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/system_log.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

// Reads, writes and rewrites project commitment rows in the gross or the currency table, as the
// flag says, and turns lasting failures into a failed document. A posting builds its key with
// project_commitment_fields and looks for the row with read_project_commitment_waiting. A row
// found stays held on the instance until project_commitment_rewrite stores and releases it; a new
// one goes through write_new_project_commitment, which moves to later sequences on a duplicate
// key. Flag and instance must stay the same from read to rewrite.
int project_commitment_read(bool gross, prco_record* record, int lock, int instance, char mode, char* key) {
  return gross ? prcog_read(record, lock, instance, mode, 1, key) : prco_read(record, lock, instance, mode, 1, key);
}

int project_commitment_write(bool gross, prco_record* record, int instance) {
  return gross ? prcog_write(record, instance, 0) : prco_write(record, instance, 0);
}

bool project_commitment_rewrite(bool gross, const prco_record* record, int instance) {
  const bool rewritten = gross ? prcog_rewrite(record, instance) != 0 : prco_rewrite(record, instance) != 0;
  // The row is released whether or not the rewrite worked, so a failure does not leave it locked
  // for others.
  if (gross)
    prcog_unlock(instance);
  else
    prco_unlock(instance);
  if (rewritten) return true;
  return document_failed("project commitment row " + std::string(record->row.key1, strnlen(record->row.key1, sizeof record->row.key1)) +
                           " could not be rewritten");
}

namespace {

// The sequence after a six-digit one, kept to six digits.
int next_sequence(const char* sequence) { return (std::atoi(sequence) + 1) % 1000000; }

}  // namespace

void write_new_project_commitment(bool gross, prco_record* record, int instance) {
  constexpr int write_tries = 100;
  for (int tries = 0; tries < write_tries; ++tries) {
    if (project_commitment_write(gross, record, instance)) return;
    // Only a duplicate key is cured by another sequence; other errors go straight to the log and
    // fail the document.
    if (*Geterrcode() != dbstatus::duplicate) break;
    prco_key_fields fields{};
    prco_key1_unpack(record->row.key1, &fields);
    fill_fixed_field(fields.sequence, sizeof fields.sequence, "%6d", next_sequence(fields.sequence));
    prco_key1_pack(record->row.key1, &fields);
    prco_line_fields line{};
    prco_key3_unpack(record->row.key3, &line);
    // Key 3 takes the very sequence just given to key 1, so both keep naming the same row.
    std::snprintf(line.sequence, sizeof line.sequence, "%s", fields.sequence);
    prco_key3_pack(record->row.key3, &line);
    // The structure is refilled from key 2, whose sequence is raised from its own value, not from
    // key 1's; key 4 below is treated likewise.
    prco_key2_unpack(record->row.key2, &fields);
    fill_fixed_field(fields.sequence, sizeof fields.sequence, "%6d", next_sequence(fields.sequence));
    prco_key2_pack(record->row.key2, &fields);
    prco_key4_unpack(record->row.key4, &line);
    fill_fixed_field(line.sequence, sizeof line.sequence, "%6d", next_sequence(line.sequence));
    prco_key4_pack(record->row.key4, &line);
  }
  char status[16];
  std::snprintf(status, sizeof status, "%d", *Geterrcode());
  syslog_entry("project commitment row not written", record->row.key1, status, nullptr);
  document_failed("a project commitment row could not be written");
}

int read_project_commitment_waiting(bool gross, const prco_key_fields* fields, prco_record* record, int instance) {
  prco_key_fields key_fields = *fields;
  char key[121];
  prco_key1_pack(key, &key_fields);
  LockWait wait(std::string("project commitment ") + key);
  for (;;) {
    if (project_commitment_read(gross, record, 1, instance, 'D', key)) return 1;
    // The status is taken once, before further calls could change it, and decides between missing,
    // unreadable and locked.
    const int status = *Geterrcode();
    if (dbstatus::no_row(status)) return 0;
    // A row that cannot be read is not a missing one: the posting fails.
    if (status != dbstatus::locked) return document_failed(std::string("project commitment ") + key + " could not be read");
    // Once the wait is used up the result is 0, as for a missing row, so a caller must not take 0
    // alone as leave to add a new one.
    if (!commitment_row_wait(wait, "proj_commit_locked", key_fields.project, key_fields.expense, key_fields.document))
      return 0;
  }
}

prco_key_fields project_commitment_fields(const char* project, const char* expense, const char* period_key, char kind,
                                          const char* document, const char* line) {
  prco_key_fields fields{};
  // Project and expense are cut or filled to 20 characters; period key, document and line are only
  // cut, and shorter text stays short here.
  std::snprintf(fields.project, sizeof fields.project, "%-20.20s", project);
  std::snprintf(fields.expense, sizeof fields.expense, "%-20.20s", expense);
  std::snprintf(fields.period_key, sizeof fields.period_key, "%.6s", period_key);
  std::snprintf(fields.kind, sizeof fields.kind, "%c", kind);
  std::snprintf(fields.document, sizeof fields.document, "%.10s", document);
  std::snprintf(fields.line, sizeof fields.line, "%.4s", line);
  fill_fixed_field(fields.sequence, sizeof fields.sequence, "%6d", 1);
  return fields;
}

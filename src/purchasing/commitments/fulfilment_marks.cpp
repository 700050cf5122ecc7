// Marking commitments fulfilled and the small tests the postings share.
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/fulfilment_marks.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "src/tables/projects/project_keys.h"
#include "src/purchasing/commitments/projects/project_commitment_rows.h"

namespace {

// Two kinds of work on stored commitments: setting the fulfilled flag on a commitment's rows, and
// testing whether an amount covers a received row. Both marking functions first walk the rows
// unlocked and note the keys still unmarked, then fetch those keys again one by one under lock and
// rewrite them. The walk is thus finished before the first lock or rewrite, and the flag goes onto
// the row as it stands at that moment. The project key comparison tells the project walk where its
// commitment ends.
constexpr int mark_instance = 4;
constexpr int project_instance = 2;
constexpr int gross_instance = 3;

// The comparison stops at a terminator, so a field ended early and the same text padded with
// blanks count as different.
bool same_field(const char* a, const char* b, std::size_t width) { return std::strncmp(a, b, width) == 0; }

// The row of the key read under lock, waiting while another user holds it.
template <class Read>
bool fulfilment_marks_read_locked(const std::string& what, Read read) {
  // The status is looked at straight after the failed read: a lock leads to another try until the
  // wait gives up, anything else ends at once. On true the row is still locked.
  LockWait wait(what);
  for (;;) {
    if (read()) return true;
    if (*Geterrcode() != dbstatus::locked || !wait.again()) return false;
  }
}

}  // namespace

void mark_commitments_fulfilled(const char* prefix, const char* selector) {
  const int file = selector && selector[0] == 'C' ? nlcohis_file : nlcohisg_file;
  char key[121];
  // Sequence 1 is right-justified to six places, so the walk starts at the commitment's lowest
  // numbered row.
  std::snprintf(key, sizeof key, "%-37.37s%6d", prefix, 1);
  std::vector<std::string> keys;
  nlcohis_rec row{};
  for (bool found = FileReadFrom(file, mark_instance, 1, key, &row);
       found && std::strncmp(row.key1, prefix, commitment_coding_prefix_length) == 0;
       found = FileRead(file, mark_instance, "N", 1, key, 0, &row, 0) != 0)
    if (row.fulfilled[0] != 'y') keys.push_back(row.key1);
  for (const std::string& wanted : keys) {
    std::snprintf(key, sizeof key, "%s", wanted.c_str());
    // A row that has gone, or stays locked past the wait, is passed over and the remaining keys
    // are still marked.
    if (!fulfilment_marks_read_locked("commitment row " + wanted,
                     [&] { return FileRead(file, mark_instance, "D", 1, key, 1, &row, 0) != 0; }))
      continue;
    std::snprintf(row.fulfilled, sizeof row.fulfilled, "y");
    const bool rewritten = FileRewrite(file, mark_instance, &row) != 0;
    // The lock is released before the result is judged, so a refused rewrite leaves no lock behind
    // when the loop ends.
    FileUnlock(file, mark_instance);
    if (!commitment_written(rewritten, "commitment row " + wanted)) return;
  }
}

void mark_project_commitments_fulfilled(prco_key_fields fields, const char* selector) {
  const bool currency = selector && selector[0] == 'C';
  auto read = [&](prco_record* record, int lock, char mode, char* key) {
    return project_commitment_read(!currency, record, lock, project_instance, mode, key);
  };
  // The fields came by value, so the caller's sequence is untouched.
  std::snprintf(fields.sequence, sizeof fields.sequence, "%6d", 1);
  char key[121];
  prco_key1_pack(key, &fields);
  std::vector<std::string> keys;
  prco_record record{};
  // The exact read finds sequence 1; when that row is missing, the next row in key order starts
  // the walk instead.
  for (bool found = read(&record, 0, 'D', key) || read(&record, 0, 'N', key); found;
       found = read(&record, 0, 'N', key)) {
    prco_key_fields row_fields{};
    prco_key1_unpack(record.row.key1, &row_fields);
    if (!project_key_fields_equal(&row_fields, &fields)) break;
    if (record.row.fulfilled[0] != 'y') keys.push_back(record.row.key1);
  }
  for (const std::string& wanted : keys) {
    std::snprintf(key, sizeof key, "%s", wanted.c_str());
    if (!fulfilment_marks_read_locked("project commitment " + wanted, [&] { return read(&record, 1, 'D', key) != 0; })) continue;
    std::snprintf(record.row.fulfilled, sizeof record.row.fulfilled, "y");
    project_commitment_rewrite(!currency, &record, project_instance);
  }
}

// The sequence is left out on purpose: rows of one commitment differ in it and must still compare
// equal.
int project_key_fields_equal(const prco_key_fields* a, const prco_key_fields* b) {
  return same_field(a->project, b->project, sizeof a->project) && same_field(a->expense, b->expense, sizeof a->expense) &&
                 same_field(a->period_key, b->period_key, sizeof a->period_key) &&
                 same_field(a->kind, b->kind, sizeof a->kind) &&
                 same_field(a->document, b->document, sizeof a->document) &&
                 same_field(a->line, b->line, sizeof a->line)
             ? -1
             : 0;
}

void copy_project_key_fields(prco_key_fields* destination, prco_key_fields source) { *destination = source; }

int gross_received_row_covered(const char* key, double* total, double amount, int add) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", key);
  nlcohis_rec row{};
  for (bool found = FileReadFrom(nlcohisg_file, gross_instance, 1, text, &row);
       found && std::strncmp(row.key1, key, commitment_coding_prefix_length) == 0;
       found = FileRead(nlcohisg_file, gross_instance, "N", 1, text, 0, &row, 0) != 0) {
    if (row.type[0] != 'R') continue;
    // Sizes are compared without sign, and the first "R" row decides. A row of -120 against 100
    // answers 0; against 150, or exactly 120, it is covered and 120 may go into the total.
    if (std::fabs(row.value) > std::fabs(amount)) return 0;
    if (add && total) *total += std::fabs(row.value);
    return -1;
  }
  return -1;
}

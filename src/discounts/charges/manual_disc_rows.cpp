// Manual discount rows: an empty row for a manual scheme, and a manual
// discount put into a repository list at a position.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/charge_scheme_entry.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/scheme_rows.h"
#include "src/datafile/list/linked_list.h"
#include "src/discounts/charges/manual_discount_window.h"

namespace {

constexpr int sequence_at = cg_repos_prefix_length;  // in key 1
constexpr int scheme_at = 6;                          // in the charge identification
constexpr int scheme_width = 4;

int sequence_of(const cgrepos_rec& row) {
  return std::atoi(std::string(row.repos_key1 + sequence_at, 4).c_str());
}

void set_sequence(cgrepos_rec& row, int sequence) {
  std::memcpy(row.repos_key1 + sequence_at, CGRepSequenceText(sequence), 4);
}

// The picked scheme in the charge identification (its scheme and, right
// after it, again in the rule's place) and the scheme header's text from
// its byte 4 in the detail field; no rate qualifier or free product.
void take_scheme(cgrepos_rec& row, const char* scheme, const cgchgsch_rec& header) {
  char padded[scheme_width + 1];
  std::snprintf(padded, sizeof padded, "%-4.4s", scheme);
  std::memcpy(row.repos_key2 + scheme_at, padded, scheme_width);
  std::memcpy(row.repos_key2 + scheme_at + scheme_width, padded, scheme_width);
  std::memcpy(row.repos_key3 + 45, padded, scheme_width);
  std::snprintf(row.chcodedet, sizeof row.chcodedet, "%.4s", reinterpret_cast<const char*>(&header) + 4);
  std::memset(row.rateval, 0, sizeof row.rateval);
  std::memset(row.ratequal, 0, sizeof row.ratequal);
}

std::vector<cgrepos_rec> rows_in_key_order(LinkedList* repository) {
  std::vector<cgrepos_rec> rows;
  CGRepListEach(repository, 0, "", [&](const cgrepos_rec& row) {
    rows.push_back(row);
    return true;
  });
  return rows;
}

}  // namespace

void manual_disc_row_init(cgrepos_rec* row, const char* entity_key, const char* level, const char* scheme) {
  std::memset(row, 0, sizeof *row);
  std::memcpy(row->repos_key1, CGRepKey('Y', "DISC", "OPORD", entity_key, CGRepSequenceText(1)),
              sizeof row->repos_key1);
  std::memcpy(row->repos_key2, CGRepPeriodKey("", "", scheme, "", ""), sizeof row->repos_key2);
  std::memcpy(row->repos_key3, CGEntitySchemeKey("OPORD", entity_key, scheme), sizeof row->repos_key3);
  std::snprintf(row->lineord, sizeof row->lineord, "%.1s", level);
}

int manual_disc_insert(LinkedList* repository, int position, const char* level, const char* entity_key) {
  char scheme[5] = {};
  if (!charge_scheme_browse(scheme, level[0] == 'L' ? 3 : 1)) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", scheme);
  cgchgsch_rec header{};
  if (cg_table_read(cgchgsch_file, "D", key, &header) != 1) return 0;

  std::vector<cgrepos_rec> rows = rows_in_key_order(repository);
  cgrepos_rec added{};
  if (rows.empty()) {
    manual_disc_row_init(&added, entity_key, level, scheme);
    std::snprintf(added.chcodedet, sizeof added.chcodedet, "%.4s", reinterpret_cast<const char*>(&header) + 4);
  } else {
    if (position < 1) position = 1;
    const bool within = static_cast<int>(rows.size()) >= position;
    added = within ? rows[position - 1] : rows.back();
    int sequence = position;
    if (within) {
      for (cgrepos_rec& row : rows)
        if (sequence_of(row) >= position) set_sequence(row, sequence_of(row) + 1);
    } else {
      // Added after the last row: past its number when the rows' numbers
      // have gaps, so that it takes no number a row holds.
      for (const cgrepos_rec& row : rows)
        if (std::memcmp(row.repos_key1, added.repos_key1, sequence_at) == 0 && sequence_of(row) >= sequence)
          sequence = sequence_of(row) + 1;
    }
    set_sequence(added, sequence);
    take_scheme(added, scheme, header);
  }
  rows.push_back(added);
  CGClearRepList(repository);
  for (const cgrepos_rec& row : rows) list_try_write(repository, &row);
  return -1;
}

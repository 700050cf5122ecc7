// Rows of the resource ledger that its postings read or build: resource
// groups (rlrg.m), expense groups (preg.m) and the eight resource summaries
// (rlrp.m ... rlcs.m). The resource calendar (rlcl.m) is a row of the
// resource-ledger tables (src/tables/projects/resource_rows.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr int rlrg_file = 324;
inline constexpr int preg_file = 351;

#pragma pack(push, 1)
struct rlrg_rec {
  char group[11];        // key 1
  char description[41];
};
struct preg_rec {
  char group[11];        // key 1
  char description[41];
};
#pragma pack(pop)

// The parts a summary key is built from.
enum class resource_key_part {
  project, expense_group, expense_code, calendar, resource_group, resource_type, resource, unit,
  posting_period, calendar_period
};

// One of the eight summaries: its table, the parts of each of its keys
// (key 1 first) with their widths, and where its four amounts lie: own
// quantity, sub-project quantity, own value, sub-project value.
struct resource_summary_kind {
  int file;
  const char* table;
  std::vector<std::vector<std::pair<resource_key_part, int>>> keys;
  int key_offset(std::size_t key) const;  // of key n (from 0) in the row
  int amounts_offset() const;
  int row_size() const;
};

// The eight summaries in the order they are updated.
const std::vector<resource_summary_kind>& resource_summary_kinds();

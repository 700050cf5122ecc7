// Record-value files: temporary binary files of fixed-length records, each
// the stored form of one value of a record type, and their external merge
// sort by an order list. Files are private to the run (mode 0600, made
// exclusively) and deleted when closed and, at the latest, at the run's end.
#pragma once

#include <cstdint>
#include <cstdio>

#include "src/qel/eval/values.h"

namespace qel {

struct tree_node;

// Stored sizes of the values that hold pointers to interned codes: money is
// amount, currency and currency type; a unit is amount, decimals and unit.
constexpr long kStoredMoneySize = 8 + 8 + 8;
constexpr long kStoredUnitSize = 8 + 2 + 8;
// Records are sorted in memory in runs of this many bytes (at least one
// record per run).
constexpr long kSortRunBytes = 32768;

struct rvalfile {
  std::FILE* stream = nullptr;
  type_node* type = nullptr;
  std::int32_t record_length = 0;
  std::int32_t written = 0;
  std::int32_t read = 0;
  char* path = nullptr;
  unsigned flags = 0;  // bit 0: region 1 holds the current records
  rvalfile* next = nullptr;
};

rvalfile* rf_open(type_node* record_type);
void rf_write(rvalfile* file, const rval* value);
// Reads the next record into the holder's storage.
void rf_read(rvalfile* file, rval* holder);
void rf_rewind(rvalfile* file);
void rf_start(rvalfile* file);
int rf_eof(const rvalfile* file);
// Sorts by the order list (O_ORDERUP / O_ORDERDOWN items over fields of the
// record type) and positions the file at its first sorted record.
int rf_sort(rvalfile* file, const tree_node* order);
void rf_close(rvalfile* file);
// Closes (and so deletes) every open file of the run.
void rf_cleanup();

// Adds to offset the stored size of the values before the field in the
// flattened record (the whole type's size with no field); 1 when found.
int s_offset(const type_node* type, const symbol* field, long& offset);
void s_rf_write(std::FILE* stream, const rval* holder, const type_node* type);
void s_rf_read(std::FILE* stream, rval* holder, const type_node* type);

// The number of merge passes a sort of this many records takes.
int rf_merge_passes(long records, long record_length);

}  // namespace qel

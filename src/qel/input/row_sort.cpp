// The external merge sort of a record-value file: runs sorted in memory,
// then merge passes that double the run length, alternating between two
// regions of the same file.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/output/log_internal.h"
#include "platform/core/run/files.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/conversions.h"
#include "src/qel/eval/value.h"
#include "src/qel/input/row_file.h"
#include "src/qel/run/run_log.h"

namespace qel {
namespace {

constexpr const char* kRowSortSource = "src\\qel\\input\\row_sort";

// One resolved order item; the offset counts from the start of the stored record, nested records
// included.
struct sort_item {
  bool descending = false;
  const type_node* type = nullptr;
  long offset = 0;
};

// The order items of the running sort; comparisons read them.
thread_local std::vector<sort_item> row_sort_items;

// The field an order item names: its type and stored offset in the record.
bool row_sort_field(const type_node* record, const tree_node* item, sort_item& out) {
  if (!item || item->op != O_DOT) return false;
  const type_node* outer = record;
  long base = 0;
  // A dotted path is resolved from its left end: the inner call finds the enclosing record, and
  // its offset becomes the base. If that record starts at 4 and the field lies 8 bytes into it,
  // the result is 12. A left part that is not a record fails the lookup.
  if (item->left.node && item->left.node->op == O_DOT) {
    sort_item inner;
    if (!row_sort_field(record, item->left.node, inner) || inner.type->code != T_REC) return false;
    outer = inner.type;
    base = inner.offset;
  }
  const char* name = item->right.node->left.text;
  for (symbol** f = outer->fields; f && *f; ++f) {
    if (std::strcmp((*f)->name, name) != 0) continue;
    long offset = 0;
    s_offset(outer, *f, offset);
    out.type = (*f)->type;
    out.offset = base + offset;
    return true;
  }
  return false;
}

// Stored fields are packed without padding, so a value may sit at an unaligned address; memcpy
// reads it where a cast pointer could not.
template <class T>
T row_sort_load(const char* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

int row_sort_amounts(double a, double b) {
  if (a == kNullAmount) return -1;
  if (b == kNullAmount) return 1;
  return a > b ? 1 : (a == b ? 0 : -1);
}

// Amounts are compared in the base currency, so rows in different currencies order by worth. The
// conversion works on a local copy and the stored record keeps its own currency; a null amount is
// left unconverted so that it is still recognised as null.
money_rec row_sort_money(const char* at) {
  money_rec m;
  std::memcpy(&m.amount, at, 8);
  std::memcpy(&m.currency, at + 8, 8);
  std::memcpy(&m.currency_type, at + 16, 8);
  if (m.amount != kNullAmount) base_currency_inplace(&m);
  return m;
}

// The offsets 0, 8 and 10 follow the 8, 2 and 8 bytes s_rf_write puts out; the struct's own layout
// may have padding and cannot be copied whole.
unit_rec row_sort_unit(const char* at) {
  unit_rec u;
  std::memcpy(&u.amount, at, 8);
  std::memcpy(&u.decimals, at + 8, 2);
  std::memcpy(&u.unit, at + 10, 8);
  return u;
}

int row_sort_compare_field(const sort_item& item, const char* a, const char* b) {
  switch (item.type->code) {
    case T_STR:
      if (*a == kNullText) return -1;
      if (*b == kNullText) return 1;
      // The length limit is needed because a text of full size has no terminator in the record.
      return std::strncmp(a, b, static_cast<std::size_t>(item.type->size));
    case T_FLOAT: return row_sort_amounts(row_sort_load<double>(a), row_sort_load<double>(b));
    case T_CASH: return row_sort_amounts(row_sort_money(a).amount, row_sort_money(b).amount);
    case T_UNIT: {
      unit_rec ua = row_sort_unit(a), ub = row_sort_unit(b);
      // Both amounts are brought to one unit before they are compared, again on copies.
      const char* common = common_unit(ub.unit, ua.unit);
      if (ua.amount != kNullAmount) un_convert(&ua, common, ' ');
      if (ub.amount != kNullAmount) un_convert(&ub, common, ' ');
      return row_sort_amounts(ua.amount, ub.amount);
    }
    case T_REC: qel_runtime_error(0, "attempt to order by a field of record type");
    case T_DATE: case T_INT: case T_TIME: case T_DUR: {
      const auto x = row_sort_load<std::int32_t>(a), y = row_sort_load<std::int32_t>(b);
      if (x == kNullInt) return -1;
      if (y == kNullInt) return 1;
      // Compared rather than subtracted, since the difference of two 32-bit values can overflow.
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    default: s_badcase(kRowSortSource, __LINE__, "cmpfunc"); return 0;
  }
}

// Takes the starts of two stored records; the first item that differs decides, and later items
// only break ties. Negating the result for a descending item also moves nulls behind real values.
// With no items all records compare equal and keep their written order.
int cmpfunc(const char* a, const char* b) {
  for (const sort_item& item : row_sort_items) {
    int r = row_sort_compare_field(item, a + item.offset, b + item.offset);
    if (r != 0) return item.descending ? -r : r;
  }
  return 0;
}

// Merges two sorted runs whose streams the caller has positioned. Both counts must be at least 1,
// because one record of each run is loaded before the loop.
void merge(std::FILE* in1, std::FILE* in2, std::FILE* out, char* buffer1, char* buffer2, long count1,
           long count2, std::size_t length) {
  if (std::fread(buffer1, length, 1, in1) != 1 || std::fread(buffer2, length, 1, in2) != 1) {
    qel_fatal(1, "fread error in merge (preload) (%d)", errno);
  }
  while (count1 > 0 || count2 > 0) {
    // On a tie the first run wins, which keeps the merge stable, as its records were written
    // earlier.
    const bool first = count2 == 0 || (count1 > 0 && cmpfunc(buffer1, buffer2) <= 0);
    std::FILE* in = first ? in1 : in2;
    char* buffer = first ? buffer1 : buffer2;
    long& count = first ? count1 : count2;
    if (std::fwrite(buffer, length, 1, out) != 1) qel_fatal(1, "fwrite error in merge");
    // The next record is read only while its run has some left, so a stream stops exactly at its
    // run's end and never takes a record of the following run.
    if (--count > 0 && std::fread(buffer, length, 1, in) != 1) qel_fatal(1, "fread error in merge");
  }
}

// Positions a stream of the sort; a stream that cannot be positioned
// (its buffered records not written) ends the run.
void row_sort_seek(std::FILE* stream, long at, int whence = SEEK_SET) {
  if (std::fseek(stream, at, whence) != 0) qel_fatal(1, "fseek failed in rf_sort (%d)", errno);
}

// A further stream on the same file gives the merge an independent position and buffer. The mode
// "r+b" keeps the contents, which a "w" mode would truncate.
std::FILE* row_sort_reopen(const rvalfile* file, const char* which) {
  std::FILE* stream = topen(file->path, "r+b", 0);
  if (!stream) qel_fatal(1, "can't open %s for %s time", file->path, which);
  return stream;
}

}  // namespace

// Counts doublings of the first run length. For 1000 records of 100 bytes a run holds 32768 / 100
// = 327, and 327, 654, 1308 makes two passes. The run length must be computed as in rf_sort, or
// the progress label shows a wrong total.
int rf_merge_passes(long records, long record_length) {
  long run = record_length > 0 ? std::max(1L, kSortRunBytes / record_length) : 1;
  int passes = 0;
  for (; run < records; run *= 2) ++passes;
  return passes;
}

int rf_sort(rvalfile* file, const tree_node* order) {
  const auto length = static_cast<std::size_t>(file->record_length);
  // A record longer than a run's memory still makes a run of one record.
  long run = length > 0 ? std::max(1L, kSortRunBytes / static_cast<long>(length)) : 1;
  const long total = file->written;
  rf_rewind(file);
  // The items outlive a sort, so those of the previous one are dropped first.
  row_sort_items.clear();
  for (const tree_node* l = order; l; l = l->right.node) {
    sort_item item;
    item.descending = l->left.node->op == O_ORDERDOWN;
    if (!row_sort_field(file->type, l->left.node->left.node, item)) {
      s_badcase(kRowSortSource, __LINE__, "rf_sort");
      continue;
    }
    row_sort_items.push_back(item);
  }
  progress("Sorting", "start");
  // A small file takes only the memory of its own records, and an empty one still gets room for
  // one.
  std::vector<char> buffer(static_cast<std::size_t>(std::min(run, std::max(total, 1L))) * length);
  std::vector<char*> records(buffer.size() / std::max<std::size_t>(length, 1));
  for (long done = 0; done < total;) {
    const long count = std::min(run, total - done);
    // Remembered because the sorted run is written back over the bytes it was read from; only the
    // pointers in records are moved in memory.
    const long at = std::ftell(file->stream);
    if (std::fread(buffer.data(), length, static_cast<std::size_t>(count), file->stream)
        != static_cast<std::size_t>(count)) {
      qel_fatal(1, "fread failed in rf_sort");
    }
    for (long i = 0; i < count; ++i) records[static_cast<std::size_t>(i)] = buffer.data() + i * length;
    // Stable, as the merges are: rows of equal order stay in the order they
    // were written (the tables' key order), on every C library.
    std::stable_sort(records.begin(), records.begin() + count,
                     [](const char* a, const char* b) { return cmpfunc(a, b) < 0; });
    row_sort_seek(file->stream, at);
    for (long i = 0; i < count; ++i) {
      if (std::fwrite(records[static_cast<std::size_t>(i)], length, 1, file->stream) != 1) {
        qel_fatal(1, "fwrite failed in rf_sort");
      }
    }
    // An update stream must be positioned between a write and a read; the
    // sorted run is written out as it is.
    if (std::fseek(file->stream, 0, SEEK_CUR) != 0) qel_fatal(1, "fwrite failed in rf_sort");
    done += count;
    char line[32];
    std::snprintf(line, sizeof line, "%ld%% done", done * 100 / total);
    progress("Sorting", line);
  }
  // The sorted runs were written in place from offset 0, so region 0 is current whatever an
  // earlier sort left in the flag.
  file->flags &= ~1U;
  const int passes = rf_merge_passes(total, file->record_length);
  std::FILE* second = nullptr;
  std::FILE* third = nullptr;
  std::vector<char> one(length), two(length);
  // When all records fit one run the loop is skipped and no further stream is opened.
  for (int pass = 1; run < total; ++pass, run *= 2) {
    char label[48], line[32];
    std::snprintf(label, sizeof label, "Merge pass %d/%d", pass, passes);
    progress(label, "start");
    if (!second) second = row_sort_reopen(file, "second");
    if (!third) third = row_sort_reopen(file, "third");
    // Input and output regions swap with bit 0: for 1000 records of 100 bytes, the first pass
    // reads at 0 and writes at 100000, the second does the reverse.
    const long region = (file->flags & 1U) ? total * file->record_length : 0;
    const long other = (file->flags & 1U) ? 0 : total * file->record_length;
    row_sort_seek(file->stream, region);
    row_sort_seek(second, region + run * file->record_length);
    row_sort_seek(third, other);
    long merged = 0;
    // Holds only while a second run with at least one record exists, as merge requires. With 1000
    // records and runs of 327, the second pair starts at 654 and merges 327 with the remaining 19.
    while (merged + run < total) {
      merge(file->stream, second, third, one.data(), two.data(), run, std::min(run, total - merged - run),
            length);
      merged += 2 * run;
      // Each input skips the run the other one read.
      row_sort_seek(file->stream, region + merged * file->record_length);
      row_sort_seek(second, region + (merged + run) * file->record_length);
      // merged advances by two full runs even when the last is short, 1308 of 1000 in that
      // example, hence the cap.
      std::snprintf(line, sizeof line, "%ld%% done", std::min(100L, merged * 100 / total));
      progress(label, line);
    }
    // A last run without a partner is copied unchanged, so that the output region holds every
    // record before it becomes the input. With 700 records and runs of 327, these are the 46
    // records from 654 on.
    for (; merged < total; ++merged) {
      if (std::fread(one.data(), length, 1, file->stream) != 1) qel_fatal(1, "fread error in rf_sort (copy)");
      if (std::fwrite(one.data(), length, 1, third) != 1) qel_fatal(1, "fwrite error in rf_sort (copy)");
    }
    // The pass's last records are written before the next pass reads them.
    if (std::fflush(third) != 0) qel_fatal(1, "fwrite error in merge");
    file->flags ^= 1U;
  }
  if (second) tclose(second);
  // This stream did the writing, so its close is checked for a late write error.
  if (third && tclose(third) != 0) qel_fatal(1, "fwrite error in merge");
  rf_start(file);
  return 1;
}

}  // namespace qel

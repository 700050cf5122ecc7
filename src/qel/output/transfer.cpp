// Transfer tables: an output of the transfer kind writes every row into a
// table of the "RWTRANSDD" directory made from the output's record type,
// which later reports and other programs read.
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/log_internal.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/qel/column_write.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/value.h"
#include "src/qel/eval/value_heap.h"
#include "src/qel/output/transfer.h"
#include "src/qel/run/run_log.h"
#include "src/qel/string_table.h"

namespace qel {
namespace {

constexpr const char* kTransferSource = "src/qel/output/transfer.cpp";
constexpr std::size_t kCompanionStem = 18;  // a companion's name: 18 characters and a suffix
constexpr int kCurrencyCodeBytes = 4, kCurrencyTypeBytes = 5, kUnitCodeBytes = 7, kUnitDecimalsBytes = 2;
constexpr int kNumberBytes = 4, kRealBytes = 8;

struct transfer_entry {
  const char* name = nullptr;
  DbTable* table = nullptr;
  int handle = -1;
  void* record = nullptr;
  std::vector<const DbColumn*> leaves;  // one per leaf of the row type
  long rows = 0;
};

std::vector<transfer_entry>& transfer_entries() {
  thread_local std::vector<transfer_entry> entries;
  return entries;
}

// Companion definitions live as long as the program, as the dictionary asks.
const dictionary::CompanionDef* transfer_companions(const std::string& code, const std::string& type,
                                                    const std::string& decimals) {
  static std::deque<dictionary::CompanionDef> kept;
  dictionary::CompanionDef& d = kept.emplace_back();
  d.code_column = code;
  d.type_column = type;
  d.decimals_column = decimals;
  return &d;
}

struct transfer_layout {
  const char* table = nullptr;
  std::vector<dictionary::ColumnDef> columns;
  std::set<std::string> names;
  int offset = 0;

  void add(const std::string& name, int type, int length) {
    if (!names.insert(name).second) {
      qel_fatal(1, "Duplicate column name `%s' in transfer file `%s'", name.c_str(), table);
    }
    columns.push_back({name, type, offset, length});
    offset += length;
  }

  void add_leaves(const type_node* type, const char* name) {
    const std::string stem = std::string(name).substr(0, kCompanionStem);
    switch (type->code) {
      case T_STR: add(name, 1, type->size + 1); break;
      case T_DATE: add(name, 7, kNumberBytes); break;
      case T_FLOAT: add(name, 5, kRealBytes); break;
      case T_INT: add(name, 3, kNumberBytes); break;
      case T_TIME: add(name, 9, kNumberBytes); break;
      case T_DUR: add(name, 11, kNumberBytes); break;
      case T_CASH: {
        add(name, 6, kRealBytes);
        const std::size_t at = columns.size() - 1;
        add(stem + "_c", 1, kCurrencyCodeBytes);
        add(stem + "_t", 1, kCurrencyTypeBytes);
        columns[at].companions = transfer_companions(stem + "_c", stem + "_t", "");
        break;
      }
      case T_UNIT: {
        add(name, 12, kRealBytes);
        const std::size_t at = columns.size() - 1;
        add(stem + "_n", 1, kUnitCodeBytes);
        add(stem + "_d", 1, kUnitDecimalsBytes);
        columns[at].companions = transfer_companions(stem + "_n", "", stem + "_d");
        break;
      }
      case T_REC:
        for (symbol** f = type->fields; *f; ++f) add_leaves((*f)->type, (*f)->name);
        break;
      default: s_badcase(kTransferSource, __LINE__, "rwltodbtype");
    }
  }
};

std::string transfer_path(const char* name) { return table_path(buildpath("RWTRANSDD", name)); }

// Whether the table the dictionary describes holds exactly the layout's
// columns, each of its type at its place.
bool transfer_layout_matches(const DbTable& table, const transfer_layout& layout) {
  if (table.record_length != layout.offset || table.columns.size() != layout.columns.size()) return false;
  for (const dictionary::ColumnDef& wanted : layout.columns) {
    const DbColumn* held = db_findcol(&table, wanted.name.c_str());
    if (!held || held->type != wanted.type || held->offset != wanted.offset || held->length != wanted.length) {
      return false;
    }
  }
  return true;
}

// A transfer table there already keeps its rows and its description: one
// of another layout (a report whose record type changed) refuses the run
// before the dictionary is touched, which would leave the rows readable by
// neither layout. True when the table is there (of the same layout), false
// when it is not.
bool transfer_table_kept(const char* name, const std::string& path, const transfer_layout& layout) {
  const int handle = dbi_open(path.c_str(), 0, 0, 0);
  if (handle < 0) {
    if (*Geterrcode() == dbstatus::missing) return false;
    if (*Geterrcode() == dbstatus::table_held) {
      qel_runtime_error(0, "transfer file `%s' - creation failed (already in use)", name);
    }
    qel_runtime_error(0, "transfer file `%s' - creation failed", name);
  }
  dbi_close(handle, 0);
  DbTable* described = db_describe(name, nullptr);
  if (!described) {
    // A table the dictionary does not describe is described afresh.
    if (*Geterrcode() == dbstatus::missing) return true;
    qel_runtime_error(0, "transfer file `%s' - creation failed (cannot access dictionary)", name);
  }
  const bool same = transfer_layout_matches(*described, layout);
  db_undescribe(described);
  if (!same) qel_runtime_error(0, "transfer file `%s' - creation failed", name);
  return true;
}

// The columns of the row type's leaves, in the order the row is walked.
void transfer_leaf_columns(const type_node* type, const char* name, const DbTable* table,
                           std::vector<const DbColumn*>& out) {
  if (type->code == T_REC) {
    for (symbol** f = type->fields; *f; ++f) transfer_leaf_columns((*f)->type, (*f)->name, table, out);
    return;
  }
  const DbColumn* column = db_findcol(table, name);
  if (!column) s_badcase(kTransferSource, __LINE__, "addcols");
  out.push_back(column);
}

transfer_entry transfer_create(const char* name, sym_entry* output) {
  const dictionary::TableDefinition* known = dictionary::registered(name);
  if (known && known->directory_key != "RWTRANSDD") {
    qel_runtime_error(0, "transfer file `%s' - creation failed (system table with same name)", name);
  }
  transfer_layout layout;
  layout.table = name;
  layout.add_leaves(output->base.type, output->base.name);
  if (layout.columns.empty()) s_badcase(kTransferSource, __LINE__, "addcols");
  const std::string& first = layout.columns.front().name;
  const std::string key = first.size() > kCompanionStem ? first : "i_" + first;
  const std::string path = transfer_path(name);
  dictionary::TableDefinition d{-1, name, std::filesystem::path(path).filename().string(), "RWTRANSDD",
                                name, 'T', layout.offset, layout.columns, {{key, {first}, false}}, {}};
  d.blank_padded_keys = true;
  const bool kept = transfer_table_kept(name, path, layout);
  if (dictionary::define_table(d) < 0) qel_runtime_error(0, "transfer file `%s' - creation failed", name);
  if (!kept && dictionary::create_table(name) < 0) qel_runtime_error(0, "transfer file `%s' - creation failed", name);
  transfer_entry e;
  e.name = name;
  e.table = db_describe(name, nullptr);
  if (!e.table) qel_runtime_error(0, "transfer file `%s' - creation failed (cannot access dictionary)", name);
  e.handle = dbi_open(path.c_str(), 1, 0, 0);
  if (e.handle < 0) qel_runtime_error(0, "transfer file `%s' - creation failed (already in use)", name);
  e.record = db_recfor(e.table);
  transfer_leaf_columns(output->base.type, output->base.name, e.table, e.leaves);
  return e;
}

// A null value is written as its type's nil: empty text, zero numbers,
// zero money and units.
const rval* transfer_nil(const type_node* type, const rval* holder) {
  if (!rval_isnull(holder, type)) return holder;
  rval* nil = rval_new(type);
  switch (type->code) {
    case T_STR: nil->text[0] = '\0'; break;
    case T_FLOAT: nil->real = 0.0; break;
    case T_CASH: nil->money->amount = 0.0; break;
    case T_UNIT: nil->unit->amount = 0.0; break;
    case T_DATE: case T_INT: case T_TIME: case T_DUR: nil->integer = 0; break;
    default: s_badcase(kTransferSource, __LINE__, "nulltonil");
  }
  return nil;
}

void transfer_fill(transfer_entry& e, const type_node* type, const rval* holder, std::size_t& next) {
  if (type->code == T_REC) {
    for (std::size_t i = 0; type->fields[i]; ++i) transfer_fill(e, type->fields[i]->type, holder->fields[i], next);
    return;
  }
  if (!col_write(e.leaves[next++], e.record, transfer_nil(type, holder))) {
    s_badcase(kTransferSource, __LINE__, "valtobuf");
  }
}

}  // namespace

void transfer_write(sym_entry* output, const char* table_name) {
  const char* name = intern(table_name);
  std::vector<transfer_entry>& entries = transfer_entries();
  transfer_entry* e = nullptr;
  for (transfer_entry& t : entries) {
    if (t.name == name) e = &t;
  }
  if (!e) e = &entries.emplace_back(transfer_create(name, output));
  if (++e->rows % 10 == 0) {
    char count[24];
    std::snprintf(count, sizeof count, "%5ld", e->rows);
    progress("Records written", count);
  }
  value_heap* heap = current_heap();
  heap_mark_rec* mark = heap_mark(heap);
  std::size_t next = 0;
  transfer_fill(*e, output->base.type, output->current, next);
  heap_release(heap, mark);
  if (dbi_write(e->handle, e->record, e->table->record_length, 0) < 0) {
    qel_runtime_error(0, "transfer file `%s' - write failed", name);
  }
}

void transfer_finish() {
  std::vector<transfer_entry> entries = std::move(transfer_entries());
  transfer_entries().clear();
  const char* failed = nullptr;
  for (transfer_entry& e : entries) {
    if (dbi_close(e.handle, 1) < 0 && !failed) failed = e.name;
    std::free(e.record);
    db_undescribe(e.table);
  }
  // Every table is closed before a failure ends the run.
  if (failed) qel_runtime_error(0, "transfer file `%s' - close failed", failed);
}

void transfer_reset(const char* table_name) {
  const std::string path = transfer_path(table_name);
  // A table not made yet (-2) has nothing to start afresh.
  const int status = dbi_drop(path.c_str(), 0, 0);
  if (status == -6) qel_fatal(1, "transfer file `%s' - cannot be dropped (in use)", table_name);
  if (status < 0 && status != -2) qel_fatal(1, "transfer file `%s' - cannot be dropped (%d)", table_name, status);
}

}  // namespace qel

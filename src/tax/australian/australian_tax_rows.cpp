// The cached rows of Australian sales tax: their table definitions and the
// one rule of loading, setting, writing and deleting a cached row.
#include "src/tax/australian/australian_tax_rows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/australian/australian_tax.h"

namespace {

constexpr int kText = 1;
constexpr int kDouble = 5;

// A cached-row table: a key at the start of the row and one value column.
// The key column holds the key's characters; its terminator stays out of
// the key.
dictionary::TableDefinition keyed_value_table(int file, const char* name, const char* table,
                                              const char* directory, const char* description, std::size_t size,
                                              const char* key, int key_length, const char* value, int type,
                                              std::size_t value_offset, int value_length) {
  return {file,
          name,
          table,
          directory,
          description,
          'S',
          static_cast<int>(size),
          {{key, kText, 0, key_length}, {value, type, static_cast<int>(value_offset), value_length}},
          {{std::string("by_") + key, {key}, true}},
          {}};
}

const dictionary::Registration ophdaus_registration(keyed_value_table(
    ophdaus_file, "sop_aus_header_tax", ophdaus_table, "OPFILESDD", "Tax Registrations of Sales Orders",
    sizeof(ophdaus_rec), "order_no", 10, "registration", kText, offsetof(ophdaus_rec, registration), 17));

const dictionary::Registration opdtaus_registration(keyed_value_table(
    opdtaus_file, "sop_aus_line_tax", opdtaus_table, "OPFILESDD", "Taxable Values of Sales Order Lines",
    sizeof(opdtaus_rec), "line_key", 14, "taxable_value", kDouble, offsetof(opdtaus_rec, taxable_value), 8));

const dictionary::Registration stockaus_registration(keyed_value_table(
    stockaus_file, "st_aus_tax_basis", stockaus_table, "STFILESDD", "Sales Tax Bases of Stock Items",
    sizeof(stockaus_rec), "stock_key", 22, "tax_basis", kText, offsetof(stockaus_rec, tax_basis), 6));

// One cached row: the row, the key it belongs to, whether it exists in the
// table, and whether the next call must read it again.
}  // namespace

void aus_table_opened_or_stop(int handle, const char* table) {
  if (handle >= 0) return;
  const int status = *Geterrcode();
  if (status != dbstatus::missing) written_or_stop(status < 0 ? status : dbstatus::error, table);
}

namespace {

template <class Row>
struct RowCache {
  Row row{};
  std::string key;
  bool exists = false;
  bool reload = true;
  bool first_call = true;
};

// A call on a cached row: opens the table, loads the row of the key where
// the rules ask for it, and on finish writes or deletes it by the mode,
// remembers the key and closes the table (releasing the row lock). The key
// lies at the start of each row.
template <class Row>
class CachedRowCall {
 public:
  CachedRowCall(RowCache<Row>& cache, int file, const char* table, std::string key, int mode)
      : cache_(cache), table_name_(table), table_(std::string(FilePrefix(file)) + table, 2), key_(std::move(key)),
        mode_(mode) {
    aus_table_opened_or_stop(table_.handle(), table_name_);
    const bool same_key = key_ == cache_.key;
    const bool stored_mode = mode_ == aus_row::rewrite || mode_ == aus_row::erase;
    const bool reload = cache_.first_call || stored_mode ||
                        (mode_ != aus_row::write && (!same_key || cache_.reload));
    if (reload) load(same_key);
  }

  ~CachedRowCall() {
    if (mode_ == aus_row::write) write_new();
    if (mode_ == aus_row::rewrite) rewrite();
    if (mode_ == aus_row::erase) erase();
    cache_.key = key_;
    cache_.first_call = false;
  }
  CachedRowCall(const CachedRowCall&) = delete;
  CachedRowCall& operator=(const CachedRowCall&) = delete;

 private:
  char* key_field() { return reinterpret_cast<char*>(&cache_.row); }

  // Reads the row of the key with lock, waiting out another user's hold up
  // to the run's lock-wait bound. A missing row reads as an empty one; a row
  // still held, or a table that fails, ends the run rather than pass for a
  // missing one. A rewrite keeps what the caller set for this key; a
  // rewrite of another key takes the stored row, so that no line takes
  // another's value.
  void load(bool same_key) {
    Row read{};
    cache_.exists = table_.handle() >= 0 && row_or_stop(read_locked(&read), table_name_);
    if (!cache_.exists) read = Row{};
    const bool keep_set = mode_ == aus_row::rewrite && !cache_.first_call && same_key;
    if (!keep_set) cache_.row = read;
    cache_.reload = false;
  }

  int read_locked(Row* row) {
    char key[121] = {};
    std::snprintf(key, sizeof key, "%s", key_.c_str());
    LockWait wait(std::string("row ") + key_ + " of " + table_name_);
    int status;
    while ((status = ARead(table_.handle(), readmode::exact, key, 1, lockflag::lock, row, sizeof *row)) ==
               dbstatus::locked &&
           wait.again()) {
    }
    return status;
  }

  void put_key() {
    std::memset(key_field(), 0, key_.size() + 1);
    std::memcpy(key_field(), key_.data(), key_.size());
  }

  // A new row under the key, unless the cached row is that row already: the
  // cached values of another key are so copied to a new key.
  void write_new() {
    if (cache_.exists && key_ == cache_.key) return;
    put_key();
    if (table_.handle() >= 0) {
      written_or_stop(AWrite(table_.handle(), &cache_.row, sizeof cache_.row, 0), table_name_);
      cache_.exists = true;  // a second write of this key finds its row there
    }
    cache_.reload = true;
  }

  void rewrite() {
    put_key();
    if (table_.handle() < 0) return;
    if (cache_.exists) {
      written_or_stop(ARewrite(table_.handle(), &cache_.row, sizeof cache_.row, 0), table_name_);
      return;
    }
    written_or_stop(AWrite(table_.handle(), &cache_.row, sizeof cache_.row, 0), table_name_);
    cache_.exists = true;
    cache_.reload = true;
  }

  // The row goes; the cache no longer stands for a stored row, so the next
  // call reads again and a write under the same key is not skipped.
  void erase() {
    if (!cache_.exists || table_.handle() < 0) return;
    written_or_stop(AErase(table_.handle()), table_name_);
    cache_.exists = false;
    cache_.reload = true;
  }

  RowCache<Row>& cache_;
  const char* table_name_;
  PathTable table_;
  std::string key_;
  int mode_;
};

template <std::size_t N>
void set_text(char (&field)[N], const char* value, int width) {
  std::snprintf(field, N, "%.*s", width, value ? value : "");
}

std::string header_key(const ophead_rec* header) {
  char key[11];
  std::snprintf(key, sizeof key, "%.10s", header->order_no);
  return key;
}

std::string line_key(const opdet_rec* line) {
  char key[15];
  std::snprintf(key, sizeof key, "%.10s%.4s", line->order_no, line->lineno);
  return key;
}

RowCache<ophdaus_rec> header_cache;
RowCache<opdtaus_rec> line_cache;
RowCache<stockaus_rec> stock_cache;

}  // namespace

const char* aus_header_reg(const ophead_rec* header, int mode, const char* value, int field,
                           const char* field_name) {
  aus_header_copy(header);
  {
    CachedRowCall<ophdaus_rec> call(header_cache, ophdaus_file, ophdaus_table, header_key(header), mode);
    ophdaus_rec& row = header_cache.row;
    if (mode == aus_row::set) set_text(row.registration, value, 16);
    if (mode == aus_row::bind)
      AccessScreen(bindkind::input, nullptr, nullptr, field, field_name, 0, row.registration, "S16", 0, 0);
  }
  return header_cache.row.registration;
}

double aus_line_tax_amount(const opdet_rec* line, int mode, double value) {
  {
    CachedRowCall<opdtaus_rec> call(line_cache, opdtaus_file, opdtaus_table, line_key(line), mode);
    if (mode == aus_row::set) line_cache.row.taxable_value = value;
  }
  return line_cache.row.taxable_value;
}

const char* aus_stock_tax_basis(const stock_rec* stock, int mode, const char* value, int field) {
  {
    CachedRowCall<stockaus_rec> call(stock_cache, stockaus_file, stockaus_table, stock_key(stock->warehouse, stock->product), mode);
    stockaus_rec& row = stock_cache.row;
    if (mode == aus_row::set) set_text(row.tax_basis, value, 5);
    if (mode == aus_row::bind)
      AccessScreen(bindkind::input, nullptr, nullptr, field, "tax_basis", 0, row.tax_basis, "S5", 0, 0);
  }
  return stock_cache.row.tax_basis;
}

void aus_line_tax_row(const opdet_rec* line, int mode) {
  if (!UsingDA0418()) return;
  if (mode != aus_row::erase && opdet_comment(*line)) return;
  aus_line_tax_amount(line, mode, 0);
}

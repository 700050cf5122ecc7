// Tables on a PostgreSQL server: creation, keyed searches, changes, row locks.
#include "platform/pg/pg_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/storage/storage_failure.h"
#include "platform/globals/status.h"

namespace pg {
namespace {

using storage::Direction;
using storage::FoundRow;
using storage::TableLayout;

constexpr std::size_t kMaxTableName = 56;  // room for an index's "_k8" under 63
constexpr std::size_t kHeldSentWithSearch = 64;  // rows held named in an exact read with lock
constexpr int kReadAhead = 8;  // rows a walk by find_next reads in one statement
constexpr int kLateNumbers = 16;  // sequence numbers taken at once for late inserts
// Those numbers of a table's sequence. A table gone under the view gives
// none, rather than fail a transaction that may not touch it. The sequence
// is the one the open found, named once for all the rows: looked up from
// the table for each row, it was the costliest statement of an order on
// the server.
constexpr const char* kNumbers = "cyclor_numbers";
constexpr const char* kNumbersSql =
    "SELECT nextval(s) FROM to_regclass($1) AS s, generate_series(1, $2::integer) WHERE s IS NOT NULL";

const char* const kLayouts =
    "CREATE TABLE IF NOT EXISTS cyclor_tables(name text PRIMARY KEY, record_length integer NOT NULL,"
    " dictionary_name text NOT NULL, key_offsets integer[] NOT NULL, key_lengths integer[] NOT NULL,"
    " key_unique boolean[] NOT NULL, typed_columns text[], typed_hash text)";
// The layouts of a schema made before they kept their typed columns.
const char* const kLayoutsTyped =
    "ALTER TABLE cyclor_tables ADD COLUMN IF NOT EXISTS typed_columns text[],"
    " ADD COLUMN IF NOT EXISTS typed_hash text";
// The turn of the schema's makers of its table of layouts (schemas of one
// database never wait on each other).
const char* const kLayoutsTurn =
    "SELECT pg_advisory_xact_lock(hashtext(coalesce(current_schema(), '') || '.cyclor_tables'))";
constexpr int kRewrittenAtOnce = 500;  // rows read, then rewritten in one exchange, bringing a table up to date
// A row is kept whole in its page, never compressed, up to a page's size:
// a record and its typed columns pass the 2 kB at which the server would
// otherwise compress the record at every write and expand it at every
// read (a stock row of 1,734 bytes with its 42 columns).
const char* const kRowsInline = "toast_tuple_target = 8160";
const char* const kRowsInlineEntry = "storage|toast_tuple_target=8160";

std::string key_column(int key) { return "cyclor_k" + std::to_string(key + 1); }

std::string number(long long n) { return std::to_string(n); }

// A row lock's key: the table's number and the row's (its low 32 bits: rows
// 2^32 apart share a lock, which holds too much, never too little).
std::vector<Param> lock_params(const LockKey& key) { return {{number(key.table)}, {number(key.row)}}; }

const char* const kTryLock = "SELECT pg_try_advisory_lock($1::integer, $2::integer)";

std::int64_t binary_bigint(const std::string& bytes) {
  std::uint64_t n = 0;
  for (const unsigned char c : bytes) n = n << 8 | c;
  return static_cast<std::int64_t>(n);
}

std::string array_of(const std::vector<std::string>& items, bool quote = false) {
  std::string text = "{";
  for (const auto& item : items) text += (text.size() > 1 ? "," : "") + (quote ? "\"" + item + "\"" : item);
  return text + "}";
}

// Runs steps as one in a transaction of its own that commits at once: on
// the session, or - beside the run transaction or steps open on it, which
// would make them a savepoint committed or undone with the rest - on the
// process's second session (work done there is never the run's).
template <class Steps>
int committed_at_once(Session& session, Steps steps) {
  Session* on = session.in_transaction() || session.stepping() ? session.beside() : &session;
  if (!on) return dbstatus::damaged;
  return on->atomically([&] { return steps(*on); });
}

// Whether the schema has its table of layouts: 1, 0, or the failure.
int has_layouts(Session& session) {
  if (session.layouts_known()) return 1;
  Result result;
  int status = session.run(
      "SELECT to_regclass('cyclor_tables') IS NOT NULL, EXISTS (SELECT 1 FROM pg_attribute"
      " WHERE attrelid = to_regclass('cyclor_tables') AND attname = 'typed_hash' AND NOT attisdropped)",
      {}, result);
  if (status != dbstatus::ok) return status;
  if (result.text(0, 0) != "t") return 0;
  if (result.text(0, 1) != "t") {
    // Once for the schema, its first user taking turns with the others.
    status = committed_at_once(session, [](Session& on) {
      Result ignored;
      const int taken = on.run(kLayoutsTurn, {}, ignored);
      return taken != dbstatus::ok ? taken : on.run(kLayoutsTyped, {}, ignored);
    });
    if (status != dbstatus::ok) return status;
  }
  session.note_layouts();
  return 1;
}

// Makes the table of layouts when the schema has none; its first makers
// take turns (until their transaction ends), so none fails on another's.
int make_layouts(Session& session) {
  const int has = has_layouts(session);
  if (has != 0) return has < 0 ? has : dbstatus::ok;
  Result result;
  int status = session.run(kLayoutsTurn, {}, result);
  if (status == dbstatus::ok) status = session.run(kLayouts, {}, result);
  return status;
}

int refuse(const std::string& why) {
  Session::set_last_error(why);
  return dbstatus::error;
}

std::string table_schema(const std::string& name, const TableLayout& layout, const std::vector<SqlColumn>& columns) {
  std::string sql = "CREATE TABLE " + quoted(name) + " (cyclor_seq bigserial PRIMARY KEY, cyclor_record bytea NOT NULL";
  for (std::size_t k = 0; k < layout.keys.size(); ++k) sql += ", " + key_column(static_cast<int>(k)) + " bytea NOT NULL";
  for (const SqlColumn& c : columns) sql += ", " + quoted(c.column->name) + " " + column_definition(c);
  return sql + ") WITH (" + kRowsInline + ")";
}

std::string index_of(const std::string& name, const storage::KeyRange& range, int key) {
  const std::string columns = range.unique ? key_column(key) : key_column(key) + ", cyclor_seq";
  return std::string("CREATE ") + (range.unique ? "UNIQUE " : "") + "INDEX " + quoted(name + "_k" + number(key + 1)) +
         " ON " + quoted(name) + " (" + columns + ")";
}

bool sound_layout(const TableLayout& layout) {
  if (layout.record_length <= 0 || layout.keys.empty() || layout.keys.size() > storage::kMaxKeys) return false;
  for (const auto& k : layout.keys)
    if (k.offset < 0 || k.length <= 0 || k.offset + k.length > layout.record_length) return false;
  return true;
}

// The typed columns of a layout's dictionary definition (none when it is
// not described); false when a column's name cannot be an identifier.
bool described_columns(const TableLayout& layout, std::vector<SqlColumn>& columns, std::string& refusal,
                       bool* described = nullptr) {
  columns.clear();
  const dictionary::TableDefinition* d = dictionary::registered(layout.dictionary_name);
  if (described) *described = d != nullptr;
  if (!d) return true;
  columns = sql_columns(*d, refusal);
  if (!refusal.empty()) return false;
  std::erase_if(columns, [&](const SqlColumn& c) { return c.column->offset + c.column->length > layout.record_length; });
  return true;
}

// The indexes on the named columns of the keys of a layout's definition
// (none when it is not described).
std::vector<NamedKeyIndex> named_indexes_of(const std::string& name, const TableLayout& layout,
                                            const std::vector<SqlColumn>& columns) {
  const dictionary::TableDefinition* d = dictionary::registered(layout.dictionary_name);
  return d ? named_key_indexes(name, *d, columns) : std::vector<NamedKeyIndex>{};
}

std::string named_index_sql(const std::string& table, const NamedKeyIndex& index) {
  return "CREATE INDEX IF NOT EXISTS " + quoted(index.name) + " ON " + quoted(table) + " (" + index.columns + ")";
}

// What the layout row keeps of each typed column: its name, type and place
// in the record ("due|date|24|4"), then of each index on named columns
// ("key|1|order_no") and of the rows' storage, and a fingerprint of them
// all that the open compares with the definition's.
std::vector<std::string> column_entries(const std::vector<SqlColumn>& columns,
                                        const std::vector<NamedKeyIndex>& indexes) {
  std::vector<std::string> entries;
  for (const SqlColumn& c : columns)
    entries.push_back(c.column->name + "|" + c.sql_type + "|" + number(c.column->offset) + "|" +
                      number(c.column->length));
  for (const NamedKeyIndex& index : indexes) entries.push_back(index.entry);
  entries.push_back(kRowsInlineEntry);
  return entries;
}

std::string fingerprint(const std::vector<std::string>& entries) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const std::string& entry : entries)
    for (const unsigned char c : entry + ";") hash = (hash ^ c) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Brings a table's typed columns to those of its definition now, whole or
// not at all, in one transaction under its layout row's lock: a second
// process that comes meanwhile waits, then finds it done. The columns the
// definition no longer has (or has with another type) are dropped, those
// it gained added, and the values of those added or placed otherwise in
// the record written from each row's record, as an insert writes them; the
// indexes on a key's named columns made where missing or changed.
int bring_up_to_date(Session& on, const std::string& name, const TableLayout& layout,
                     const std::vector<SqlColumn>& columns, const std::vector<NamedKeyIndex>& indexes,
                     const std::vector<std::string>& entries, const std::string& print) {
  Result kept;  // its hash, then its entries one a row (none: a row with a null entry)
  int status = on.run(
      "SELECT typed_hash, typed_columns IS NULL, entry FROM cyclor_tables"
      " LEFT JOIN LATERAL unnest(typed_columns) AS entry ON true WHERE name = $1 FOR UPDATE OF cyclor_tables",
      {{name}}, kept);
  if (status != dbstatus::ok) return status;
  if (kept.rows() == 0) {
    Session::set_last_error("no table " + name);
    return dbstatus::missing;
  }
  if (!kept.null(0, 0) && kept.text(0, 0) == print) return dbstatus::ok;  // done meanwhile
  // A layout row of before has no columns kept: the table's columns are
  // taken as written from the record where their names and types are
  // the definition's, unless the rows are rewritten in any case.
  const bool kept_none = kept.text(0, 1) == "t";
  std::set<std::string> kept_entries;
  for (int r = 0; r < kept.rows(); ++r)
    if (!kept.null(r, 2)) kept_entries.insert(kept.text(r, 2));
  Result row, has;
  status = on.run(
      "SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = to_regclass($1)"
      " AND attnum > 0 AND NOT attisdropped AND left(attname, 7) <> 'cyclor_'",
      {{quoted(name)}}, has);
  if (status != dbstatus::ok) return status;
  std::map<std::string, std::string> wanted, on_server;  // name: type
  for (const SqlColumn& c : columns) wanted[c.column->name] = c.sql_type;
  for (int r = 0; r < has.rows(); ++r) on_server[has.text(r, 0)] = has.text(r, 1);
  std::vector<std::string> drops, adds;
  for (const auto& [column, type] : on_server)
    if (const auto w = wanted.find(column); w == wanted.end() || w->second != type)
      drops.push_back("DROP COLUMN " + quoted(column));
  std::vector<const SqlColumn*> written;
  std::vector<const SqlColumn*> placed_otherwise;
  for (std::size_t n = 0; n < columns.size(); ++n) {
    const SqlColumn& c = columns[n];
    if (const auto s = on_server.find(c.column->name); s == on_server.end() || s->second != c.sql_type) {
      adds.push_back("ADD COLUMN " + quoted(c.column->name) + " " + column_definition(c));
      written.push_back(&c);
    } else if (kept_none || !kept_entries.count(entries[n])) {
      placed_otherwise.push_back(&c);
    }
  }
  if (!kept_none || !written.empty()) written.insert(written.end(), placed_otherwise.begin(), placed_otherwise.end());
  // The drops first: a column whose type changed is dropped and added again.
  for (const std::vector<std::string>* actions : {&drops, &adds}) {
    if (actions->empty()) continue;
    std::string sql = "ALTER TABLE " + quoted(name) + " ";
    for (std::size_t n = 0; n < actions->size(); ++n) sql += (n ? ", " : "") + (*actions)[n];
    if ((status = on.run(sql, {}, row)) != dbstatus::ok) return status;
  }
  if (!kept_entries.count(kRowsInlineEntry) &&
      (status = on.run("ALTER TABLE " + quoted(name) + " SET (" + kRowsInline + ")", {}, row)) != dbstatus::ok)
    return status;
  if (!written.empty()) {
    std::string sql = "UPDATE " + quoted(name) + " SET ";
    for (std::size_t n = 0; n < written.size(); ++n)
      sql += (n ? ", " : "") + quoted(written[n]->column->name) + " = $" + number(n + 1);
    sql += " WHERE cyclor_seq = $" + number(written.size() + 1);
    for (std::int64_t after = 0;;) {
      Result rows;
      status = on.run("SELECT cyclor_seq, cyclor_record FROM " + quoted(name) +
                          " WHERE cyclor_seq > $1 ORDER BY cyclor_seq LIMIT " + number(kRewrittenAtOnce),
                      {{number(after)}}, rows, true);
      if (status != dbstatus::ok) return status;
      if (rows.rows() == 0) break;
      std::vector<Statement> rewrites;
      for (int r = 0; r < rows.rows(); ++r) {
        after = binary_bigint(rows.text(r, 0));
        const std::string record = rows.text(r, 1);
        if (record.size() != static_cast<std::size_t>(layout.record_length)) {
          Session::set_last_error("table " + name + ": row " + number(after) + " is not of the record length");
          storage::note_failure(Session::last_error());
          return dbstatus::damaged;
        }
        std::vector<Param> params;
        for (const SqlColumn* c : written) params.push_back(column_value(*c, record));
        params.push_back({number(after)});
        rewrites.push_back({"", sql, std::move(params), false, false});
      }
      std::vector<Result> results;
      for (const int done : on.run_together(rewrites, results))
        if (done != dbstatus::ok) return done;
    }
  }
  // An index on columns dropped went with them; one of a key whose columns
  // changed is made again. Made once the rows' values are written.
  for (const NamedKeyIndex& index : indexes) {
    if (!kept_entries.count(index.entry) &&
        (status = on.run("DROP INDEX IF EXISTS " + quoted(index.name), {}, row)) != dbstatus::ok)
      return status;
    if ((status = on.run(named_index_sql(name, index), {}, row)) != dbstatus::ok) return status;
  }
  return on.run("UPDATE cyclor_tables SET typed_columns = $2, typed_hash = $3 WHERE name = $1",
                {{name}, {array_of(entries, true)}, {print}}, row);
}

}  // namespace

int Table::create(Session& session, const std::string& name, const TableLayout& layout, bool replace) {
  if (!valid_identifier(name) || name.size() > kMaxTableName) return refuse("bad table name \"" + name + "\"");
  if (!sound_layout(layout)) return refuse("bad layout for table " + name);
  std::vector<SqlColumn> columns;
  std::string refusal;
  if (!described_columns(layout, columns, refusal))
    return refuse("column \"" + refusal + "\" of table " + name + " cannot be a column name");
  const std::vector<NamedKeyIndex> indexes = named_indexes_of(name, layout, columns);
  const std::vector<std::string> entries = column_entries(columns, indexes);
  std::vector<std::string> offsets, lengths, unique;
  for (const auto& k : layout.keys) {
    offsets.push_back(number(k.offset));
    lengths.push_back(number(k.length));
    unique.push_back(k.unique ? "t" : "f");
  }
  return session.atomically([&] {
    Result result;
    int status = make_layouts(session);
    if (status == dbstatus::ok)
      status = session.run("SELECT 1 FROM cyclor_tables WHERE name = $1 UNION ALL SELECT 1 WHERE to_regclass($2) IS NOT NULL",
                           {{name}, {quoted(name)}}, result);
    if (status != dbstatus::ok) return status;
    if (result.rows() > 0) {
      if (!replace) {
        Session::set_last_error("table " + name + " exists");
        return dbstatus::duplicate;
      }
      status = session.run("DROP TABLE IF EXISTS " + quoted(name), {}, result);
      if (status == dbstatus::ok) status = session.run("DELETE FROM cyclor_tables WHERE name = $1", {{name}}, result);
    }
    if (status == dbstatus::ok) status = session.run(table_schema(name, layout, columns), {}, result);
    for (std::size_t k = 0; k < layout.keys.size() && status == dbstatus::ok; ++k)
      status = session.run(index_of(name, layout.keys[k], static_cast<int>(k)), {}, result);
    for (std::size_t k = 0; k < indexes.size() && status == dbstatus::ok; ++k)
      status = session.run(named_index_sql(name, indexes[k]), {}, result);
    if (status == dbstatus::ok)
      status = session.run("INSERT INTO cyclor_tables VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                           {{name}, {number(layout.record_length)}, {layout.dictionary_name}, {array_of(offsets)},
                            {array_of(lengths)}, {array_of(unique)}, {array_of(entries, true)}, {fingerprint(entries)}},
                           result);
    return status;
  });
}

int Table::drop(Session& session, const std::string& name) {
  if (!valid_identifier(name)) return refuse("bad table name \"" + name + "\"");
  return session.atomically([&] {
    const int has = has_layouts(session);
    if (has < 0) return has;
    Result result;
    const int status =
        has ? session.run("DELETE FROM cyclor_tables WHERE name = $1 RETURNING 1", {{name}}, result) : dbstatus::ok;
    if (status != dbstatus::ok) return status;
    if (result.rows() == 0) {
      Session::set_last_error("no table " + name);
      return dbstatus::missing;
    }
    return session.run("DROP TABLE IF EXISTS " + quoted(name), {}, result);
  });
}

int Table::exists(Session& session, const std::string& name) {
  if (!valid_identifier(name)) return 0;
  const int has = has_layouts(session);
  if (has <= 0) return has;
  Result result;
  const int status = session.run("SELECT 1 FROM cyclor_tables WHERE name = $1", {{name}}, result);
  if (status != dbstatus::ok) return status;
  return result.rows() > 0 ? 1 : 0;
}

// A new table of the layout under the new name takes the rows and their
// numbers, its next number past theirs; the old one goes.
int Table::rename(Session& session, const std::string& from, const std::string& to) {
  if (!valid_identifier(from) || !valid_identifier(to) || to.size() > kMaxTableName)
    return refuse("bad table name \"" + to + "\"");
  int status = dbstatus::ok;
  std::unique_ptr<Table> old = open(session, from, status);
  if (!old) return status;
  const storage::TableLayout layout = old->layout();
  old.reset();
  return session.atomically([&] {
    int made = create(session, to, layout, false);
    Result result;
    if (made == dbstatus::ok)
      made = session.run("INSERT INTO " + quoted(to) + " SELECT * FROM " + quoted(from), {}, result);
    if (made == dbstatus::ok)
      made = session.run("SELECT setval(pg_get_serial_sequence($1, 'cyclor_seq'), greatest(coalesce(max(cyclor_seq), 0), 1))"
                         " FROM " + quoted(to),
                         {{quoted(to)}}, result);
    if (made == dbstatus::ok) made = drop(session, from);
    return made;
  });
}

std::unique_ptr<Table> Table::open(Session& session, const std::string& name, int& status) {
  std::unique_ptr<Table> table(new Table(session, name));
  status = valid_identifier(name) ? table->load_layout() : refuse("bad table name \"" + name + "\"");
  if (status != dbstatus::ok) table.reset();
  return table;
}

int Table::load_layout() {
  const int has = has_layouts(session_);
  if (has < 0) return has;
  Result result;
  const int status = has == 0 ? dbstatus::ok : session_.run(
      "SELECT t.record_length, t.dictionary_name, coalesce(to_regclass($2)::oid, 0), k.o, k.l, k.u,"
      " pg_get_serial_sequence(to_regclass($2)::text, 'cyclor_seq'), t.typed_hash"
      " FROM cyclor_tables t, unnest(t.key_offsets, t.key_lengths, t.key_unique) WITH ORDINALITY AS k(o, l, u, n)"
      " WHERE t.name = $1 ORDER BY k.n",
      {{name_}, {quoted(name_)}}, result);
  if (status != dbstatus::ok) return status;
  if (result.rows() == 0) {  // no such row, or no table of layouts at all
    Session::set_last_error("no table " + name_);
    return dbstatus::missing;
  }
  layout_.record_length = static_cast<int>(result.number(0, 0));
  layout_.dictionary_name = result.text(0, 1);
  oid_ = result.number(0, 2);
  sequence_ = result.null(0, 6) ? "" : result.text(0, 6);
  for (int r = 0; r < result.rows(); ++r)
    layout_.keys.push_back({static_cast<int>(result.number(r, 3)), static_cast<int>(result.number(r, 4)),
                            result.text(r, 5) == "t"});
  key_texts_.load(layout_);
  std::string refusal;
  bool described = false;
  if (oid_ == 0 || sequence_.empty() || !sound_layout(layout_) ||
      !described_columns(layout_, columns_, refusal, &described)) {
    Session::set_last_error("table " + name_ + " on the PostgreSQL server is not a table of this system or is damaged");
    storage::note_failure(Session::last_error());
    return dbstatus::damaged;
  }
  // A definition changed since the table was made (a column gained, one
  // of another width or type): the table is brought up to date before it
  // is used. Inside the run transaction or open steps that is done beside
  // them, committed at once. A process without the definition leaves the columns as they are.
  if (described) {
    const std::vector<NamedKeyIndex> indexes = named_indexes_of(name_, layout_, columns_);
    const std::vector<std::string> entries = column_entries(columns_, indexes);
    const std::string print = fingerprint(entries);
    if (result.null(0, 7) || result.text(0, 7) != print) {
      const int brought = committed_at_once(session_, [&](Session& on) {
        return bring_up_to_date(on, name_, layout_, columns_, indexes, entries, print);
      });
      if (brought != dbstatus::ok) {
        if (brought != dbstatus::table_held && brought != dbstatus::missing)
          Session::set_last_error("table " + name_ + ": its columns not brought up to date: " + Session::last_error());
        return brought;
      }
    }
  }
  make_change_texts();
  return dbstatus::ok;
}

void Table::make_change_texts() {
  texts_.insert = insert_sql(false, " ON CONFLICT DO NOTHING RETURNING cyclor_seq");
  texts_.insert_late = insert_sql(true, "");
  const std::vector<std::string> names = row_columns();
  std::string sets;
  for (std::size_t n = 1; n <= names.size(); ++n) sets += (n > 1 ? ", " : "") + names[n - 1] + " = $" + number(n);
  texts_.update = "UPDATE " + quoted(name_) + " SET " + sets + " WHERE cyclor_seq = $" + number(names.size() + 1);
  texts_.update_same_keys = texts_.update;
  for (std::size_t k = 0; k < layout_.keys.size(); ++k)
    texts_.update_same_keys += " AND " + key_column(static_cast<int>(k)) + " = $" + number(k + 2);
}

bool Table::fits(const std::string& record) const {
  if (record.size() == static_cast<std::size_t>(layout_.record_length)) return true;
  Session::set_last_error("record of " + number(static_cast<long long>(record.size())) + " bytes for table " + name_ +
                          " of " + number(layout_.record_length));
  return false;
}

std::vector<Param> Table::row_params(const std::string& record) const {
  std::vector<Param> params;
  params.reserve(2 + layout_.keys.size() + columns_.size());  // and the sequence number a change adds
  params.push_back({record, true});
  for (const auto& k : layout_.keys) params.push_back({record.substr(k.offset, k.length), true});
  for (const SqlColumn& c : columns_) params.push_back(column_value(c, record));
  return params;
}

std::vector<std::string> Table::row_columns() const {
  std::vector<std::string> names{"cyclor_record"};
  for (std::size_t k = 0; k < layout_.keys.size(); ++k) names.push_back(key_column(static_cast<int>(k)));
  for (const SqlColumn& c : columns_) names.push_back(quoted(c.column->name));
  return names;
}

int Table::query(const std::string& what, const std::string& sql, const std::vector<Param>& params, FoundRow& out) {
  Result result;
  const int status = session_.run_reading({what.empty() ? "" : statement_name(what), sql, params, true, true}, result);
  return status != dbstatus::ok ? status : found_row(result, out);
}

int Table::found_row(const Result& result, FoundRow& out, int row) const {
  if (result.rows() <= row) return dbstatus::missing;
  out.seq = binary_bigint(result.text(row, 0));
  out.row = result.text(row, 1);
  if (out.row.size() != static_cast<std::size_t>(layout_.record_length)) {
    Session::set_last_error("table " + name_ + ": row " + number(out.seq) + " is not of the record length");
    storage::note_failure(Session::last_error());
    return dbstatus::damaged;
  }
  return dbstatus::ok;
}

std::string Table::exact_sql(int key) const {
  return "SELECT cyclor_seq, cyclor_record FROM " + quoted(name_) + " WHERE " + key_column(key) +
         " = $1 ORDER BY cyclor_seq LIMIT 1";
}

Table::Written& Table::written() {
  if (written_.epoch != session_.epoch() || !session_.in_transaction()) {
    written_ = Written{};
    written_.epoch = session_.epoch();
  }
  return written_;
}

void Table::note_written(std::int64_t seq, const std::string* record) {
  held_rows_.erase(seq);
  if (!session_.in_transaction()) return;
  Written& w = written();
  if (const auto was = w.rows.find(seq); was != w.rows.end()) {
    for (std::size_t k = 0; k < layout_.keys.size(); ++k)
      if (layout_.keys[k].unique) w.keys.erase({static_cast<int>(k), key_of(static_cast<int>(k), was->second.data())});
    w.rows.erase(was);
  }
  if (!record) return;
  w.rows[seq] = *record;
  for (std::size_t k = 0; k < layout_.keys.size(); ++k)
    if (layout_.keys[k].unique) w.keys[{static_cast<int>(k), key_of(static_cast<int>(k), record->data())}] = seq;
}

const std::string* Table::known_row(std::int64_t seq) {
  if (session_.in_transaction()) {
    const Written& w = written();
    if (const auto found = w.rows.find(seq); found != w.rows.end()) return &found->second;
  }
  if (held_epoch_ != session_.epoch() || !holds_row(seq)) return nullptr;
  const auto found = held_rows_.find(seq);
  return found == held_rows_.end() ? nullptr : &found->second;
}

void Table::note_held(std::int64_t seq, const std::string& row) {
  if (held_epoch_ != session_.epoch()) {
    held_rows_.clear();
    held_epoch_ = session_.epoch();
  }
  held_rows_[seq] = row;
}

const std::string* Table::written_row(int key, const std::string& key_bytes, std::int64_t& seq) {
  if (!session_.in_transaction() || !layout_.keys[key].unique) return nullptr;
  Written& w = written();
  const auto found = w.keys.find({key, key_bytes});
  if (found == w.keys.end()) return nullptr;
  seq = found->second;
  return &w.rows.at(seq);
}

int Table::find_exact(int key, const std::string& key_bytes, FoundRow& out) {
  if (const std::string* row = written_row(key, key_bytes, out.seq)) {
    out.row = *row;
    return dbstatus::ok;
  }
  if (exact_walks_[key]) {
    // Read with the rows that follow it, for the walk that comes next.
    Result result;
    const std::string k = key_column(key);
    int status = session_.run_reading(
        {statement_name("exact_ahead" + number(key)),
         "SELECT cyclor_seq, cyclor_record FROM " + quoted(name_) + " WHERE " + k + " >= $1 ORDER BY " + k +
             (layout_.keys[key].unique ? "" : ", cyclor_seq") + " LIMIT " + number(kReadAhead),
         {{key_bytes, true}},
         true,
         true},
        result);
    if (status != dbstatus::ok) return status;
    FoundRow first;
    status = found_row(result, first);
    if (status != dbstatus::ok && status != dbstatus::missing) return status;
    const bool hit = status == dbstatus::ok && key_of(key, first.row.data()) == key_bytes;
    if (hit) out = first;
    note_search(key, key_bytes, hit ? out.seq : 0, true);
    keep_ahead(key, true, result, hit ? 1 : 0, kReadAhead);
    return hit ? dbstatus::ok : dbstatus::missing;
  }
  const int status = query("exact" + number(key), exact_sql(key), {{key_bytes, true}}, out);
  // A miss leaves the walk at the key (before its first row).
  if (status == dbstatus::ok) note_search(key, key_of(key, out.row.data()), out.seq, true);
  else if (status == dbstatus::missing) note_search(key, key_bytes, 0, true);
  return status;
}

int Table::find_exact_locked(int key, const std::string& key_bytes, int holder, FoundRow& out) {
  // A row this transaction wrote is as written: only its lock may be needed.
  if (const std::string* row = written_row(key, key_bytes, out.seq)) {
    out.row = *row;
    if (holds_row(out.seq) || !session_.can_defer()) return lock_row(out.seq, holder);
    // A row it made (one it changed it holds): no other session sees it,
    // so none holds its lock, and the lock is taken without waiting for the
    // answer.
    session_.fire(lock_statement(out.seq), true, "table " + name_ + ": row " + number(out.seq) + " held elsewhere");
    row_holders_[out.seq].insert(holder);
    return dbstatus::ok;
  }
  // Holding many rows, the process finds the row first rather than send
  // them all with the search.
  if (row_holders_.size() > kHeldSentWithSearch) {
    if (const int found = find_exact(key, key_bytes, out); found != dbstatus::ok) return found;
    const std::int64_t seq = out.seq;
    const int status = lock_and_read(seq, holder, out);
    if (status != dbstatus::ok) unlock_row(seq, holder);
    return status;
  }
  // The first statement finds the row and takes its lock, unless this
  // process holds it already (null); the second reads the row again as it
  // stands once held (a statement of its own, which sees every change
  // committed before the lock was had).
  std::string held = "{";
  for (const auto& [seq, holders] : row_holders_) held += (held.size() > 1 ? "," : "") + number(seq);
  held += "}";
  const Statement find_and_lock{
      statement_name("exact_lock" + number(key)),
      "SELECT s.cyclor_seq, CASE WHEN s.cyclor_seq = ANY($2::bigint[]) THEN NULL ELSE pg_try_advisory_lock($3::integer,"
      " ((s.cyclor_seq & 4294967295) - ((s.cyclor_seq >> 31) & 1) * 4294967296)::integer) END"
      " FROM (SELECT cyclor_seq FROM " + quoted(name_) + " WHERE " + key_column(key) + " = $1 ORDER BY cyclor_seq LIMIT 1) s",
      {{key_bytes, true}, {held}, {number(lock_key(0).table)}},
      false,
      true};
  const Statement read{statement_name("exact" + number(key)), exact_sql(key), {{key_bytes, true}}, true, true};
  std::vector<Result> results;
  const std::vector<int> statuses = session_.run_together({find_and_lock, read}, results);
  if (statuses[0] != dbstatus::ok) return statuses[0];
  if (results[0].rows() == 0) {
    // No row when it was looked for: one made since is read as a read
    // with lock reads it.
    const int found = statuses[1] != dbstatus::ok ? statuses[1] : found_row(results[1], out);
    if (found != dbstatus::ok) return found;
    const std::int64_t made = out.seq;
    const int status = lock_and_read(made, holder, out);
    if (status != dbstatus::ok) unlock_row(made, holder);
    return status;
  }
  const std::int64_t seq = results[0].number(0, 0);
  if (!results[0].null(0, 1) && results[0].text(0, 1) != "t") {
    Session::set_last_error("row locked by another user");
    return dbstatus::locked;
  }
  row_holders_[seq].insert(holder);
  int status = statuses[1] != dbstatus::ok ? statuses[1] : found_row(results[1], out);
  // The row held moved off the key or went meanwhile: read as it is now.
  if (status != dbstatus::ok ? status == dbstatus::missing : out.seq != seq) status = find_seq(seq, out);
  if (status != dbstatus::ok) unlock_row(seq, holder);
  else note_held(seq, out.row);
  return status;
}

std::string Table::next_sql(int key, bool after, bool from_key, const std::string& more, int limit) const {
  const std::string k = key_column(key);
  const std::string order = after ? "" : " DESC";
  std::string where = from_key ? k + (after ? " >= " : " <= ") + "$1 AND (" + k + ", cyclor_seq) " +
                                     (after ? ">" : "<") + " ($1, $2)"
                               : "";
  if (!more.empty()) where += (where.empty() ? "" : " AND ") + more;
  // A unique key needs no sequence to order its rows, and its index has none.
  return "SELECT cyclor_seq, cyclor_record FROM " + quoted(name_) + (where.empty() ? "" : " WHERE " + where) +
         " ORDER BY " + k + order + (layout_.keys[key].unique ? "" : ", cyclor_seq" + order) + " LIMIT " +
         number(limit);
}

void Table::note_search(int key, const std::string& key_bytes, std::int64_t seq, bool exact) {
  last_search_ = {key, session_.exchanges(), key_bytes, seq, exact};
}

void Table::keep_ahead(int key, bool after, const Result& result, int from, int limit) {
  Ahead& a = ahead_;
  a = Ahead{};
  a.key = key;
  a.after = after;
  a.exchanges = session_.exchanges();
  a.changes = recent_.count();
  a.complete = result.rows() < limit;
  // A row not of the record length is left for its own search to fail.
  for (int r = from; r < result.rows(); ++r) {
    FoundRow row{binary_bigint(result.text(r, 0)), result.text(r, 1)};
    if (row.row.size() != static_cast<std::size_t>(layout_.record_length)) {
      a.complete = false;
      break;
    }
    a.rows.push_back(std::move(row));
  }
}

// A search that goes on from where the last one of this view left off,
// with nothing sent to the server between, is a walk: it reads the rows
// that follow together, and the next steps take them while nothing has
// been sent since (so nothing learnt of the server since can be older
// than them) and this view changed nothing.
int Table::read_ahead(int key, bool after, const std::string& key_bytes, std::int64_t seq, FoundRow& out) {
  Ahead& a = ahead_;
  const std::uint64_t now = session_.exchanges();
  const bool held = a.key == key && a.after == after && a.exchanges == now && a.changes == recent_.count() &&
                    last_search_.key == key && last_search_.exchanges == now && last_search_.key_bytes == key_bytes &&
                    last_search_.seq == seq;
  if (held && a.next < a.rows.size()) {
    out = a.rows[a.next++];
    note_search(key, key_of(key, out.row.data()), out.seq);
    return dbstatus::ok;
  }
  if (held && a.complete) return dbstatus::missing;
  const bool walking =
      last_search_.key == key && last_search_.exchanges == now && last_search_.key_bytes == key_bytes && last_search_.seq == seq;
  if (walking && after && last_search_.exact) exact_walks_[key] = true;
  a = Ahead{};
  const int limit = walking ? kReadAhead : 1;
  Result result;
  const std::string what = std::string(after ? "after" : "before") + number(key) + (walking ? "_ahead" : "");
  int status = session_.run_reading(
      {statement_name(what), next_sql(key, after, true, "", limit), {{key_bytes, true}, {number(seq)}}, true, true}, result);
  if (status == dbstatus::ok) status = found_row(result, out);
  if (status == dbstatus::ok) {
    note_search(key, key_of(key, out.row.data()), out.seq);
    if (walking) keep_ahead(key, after, result, 1, limit);
  }
  return status;
}

int Table::find_next(int key, Direction dir, const std::string& key_bytes, std::int64_t seq, FoundRow& out) {
  return read_ahead(key, dir == Direction::after, key_bytes, seq, out);
}

int Table::find_end(int key, bool last, FoundRow& out) {
  const int status = query((last ? "last" : "first") + number(key), next_sql(key, !last, false, ""), {}, out);
  if (status == dbstatus::ok) note_search(key, key_of(key, out.row.data()), out.seq);
  return status;
}

Statement Table::seq_statement(std::int64_t seq) const {
  return {statement_name("seq"), "SELECT cyclor_seq, cyclor_record FROM " + quoted(name_) + " WHERE cyclor_seq = $1",
          {{number(seq)}}, true, true};
}

int Table::find_seq(std::int64_t seq, FoundRow& out) {
  if (session_.in_transaction()) {
    const Written& w = written();
    if (const auto found = w.rows.find(seq); found != w.rows.end()) {
      out.seq = seq;
      out.row = found->second;
      return dbstatus::ok;
    }
  }
  const Statement s = seq_statement(seq);
  return query("seq", s.sql, s.params, out);
}

std::int64_t Table::count_rows() {
  Result result;
  const int status =
      session_.run_reading({statement_name("count"), "SELECT count(*) FROM " + quoted(name_), {}, false, true}, result);
  return status == dbstatus::ok ? result.number(0, 0) : status;
}

int Table::change(const std::string& what, const std::string& sql, const std::vector<Param>& params, Result& out) {
  return session_.run_prepared(statement_name(what), sql, params, out);
}

std::string Table::insert_sql(bool with_seq, const std::string& tail) const {
  std::string names = with_seq ? "cyclor_seq" : "", placeholders = with_seq ? "$1" : "";
  std::size_t n = with_seq ? 1 : 0;
  for (const std::string& column : row_columns()) {
    names += (names.empty() ? "" : ", ") + column;
    placeholders += (placeholders.empty() ? "$" : ", $") + number(static_cast<long long>(++n));
  }
  return "INSERT INTO " + quoted(name_) + " (" + names + ") VALUES (" + placeholders + ")" + tail;
}

int Table::insert(const std::string& record, std::int64_t& seq) {
  if (!fits(record)) return dbstatus::error;
  if (seq == 0 && late_inserts_ && session_.can_defer()) return insert_late(record, seq);
  // A row the server numbers follows every number taken before: none of
  // those may be given to a later row.
  numbers_.clear();
  std::vector<Param> params = row_params(record);
  Result result;
  int status;
  if (seq == 0) {
    status = change("insert", texts_.insert, params, result);
  } else {
    // A row put back with its own number (a clear-down's copy): the
    // sequence moves past it, so later rows still follow.
    const std::vector<std::string> columns = row_columns();
    std::string names, placeholders;
    for (std::size_t n = 1; n <= columns.size(); ++n) {
      names += (n > 1 ? ", " : "") + columns[n - 1];
      placeholders += (n > 1 ? ", $" : "$") + number(n);
    }
    const std::string seq_param = "$" + number(params.size() + 1), name_param = "$" + number(params.size() + 2);
    const std::string sequence = "pg_get_serial_sequence(" + name_param + ", 'cyclor_seq')";
    params.push_back({number(seq)});
    params.push_back({quoted(name_)});
    status = change("insert_seq", "WITH row AS (INSERT INTO " + quoted(name_) + " (cyclor_seq, " + names +
                                      ") VALUES (" + seq_param + ", " + placeholders +
                                      ") ON CONFLICT DO NOTHING RETURNING cyclor_seq) SELECT cyclor_seq, setval(" +
                                      sequence + ", greatest(cyclor_seq, nextval(" + sequence + "))) FROM row",
                    params, result);
  }
  if (status != dbstatus::ok) return status;
  if (result.rows() == 0) {
    Session::set_last_error("table " + name_ + ": a unique key of the row is in use");
    return dbstatus::duplicate;
  }
  seq = result.number(0, 0);
  recent_.note(0);  // a key missing before may be there now
  note_written(seq, &record);
  // A row made inside the run transaction needs no lock: no other session
  // sees it before the commit, which would let the lock go. (So a long
  // transaction of inserts takes none of the server's lock table.)
  if (session_.in_transaction()) session_.hold_until_end(this);
  return dbstatus::ok;
}

void Table::answer_inserts_late() {
  if (late_inserts_) return;
  late_inserts_ = true;
  // Prepared now: it rides with a BEGIN, where nothing can be prepared
  // (unprepared, it is parsed and planned at every transaction).
  numbers_prepared_ = session_.prepare(kNumbers, kNumbersSql, 2) == dbstatus::ok;
  session_.ride_begin(this);
}

Statement Table::numbers_statement(int count) const {
  return {numbers_prepared_ ? kNumbers : "", kNumbersSql, {{sequence_}, {number(count)}}, false, false};
}

Statement Table::at_begin() { return numbers_statement(kLateNumbers); }

void Table::begun(int status, const Result& result) {
  if (status == dbstatus::ok) take_numbers(result);
}

void Table::take_numbers(const Result& result) {
  numbers_.clear();
  next_number_ = 0;
  numbers_epoch_ = session_.epoch();
  for (int r = 0; r < result.rows(); ++r) numbers_.push_back(result.number(r, 0));
  std::sort(numbers_.begin(), numbers_.end());
}

int Table::insert_late(const std::string& record, std::int64_t& seq) {
  // A unique key of a row this transaction wrote is known to be in use.
  const Written& w = written();
  for (std::size_t k = 0; k < layout_.keys.size(); ++k)
    if (layout_.keys[k].unique && w.keys.count({static_cast<int>(k), key_of(static_cast<int>(k), record.data())})) {
      Session::set_last_error("table " + name_ + ": a unique key of the row is in use");
      return dbstatus::duplicate;
    }
  if (numbers_epoch_ != session_.epoch()) numbers_.clear();
  if (next_number_ >= numbers_.size()) {
    // No number left: this insert is waited for, and more come with it.
    const Statement made{statement_name("insert"), texts_.insert, row_params(record), false, false};
    std::vector<Result> results;
    const std::vector<int> statuses = session_.run_together({made, numbers_statement(kLateNumbers)}, results);
    if (statuses[0] != dbstatus::ok) return statuses[0];
    if (statuses[1] != dbstatus::ok) return statuses[1];
    take_numbers(results[1]);
    if (results[0].rows() == 0) {
      Session::set_last_error("table " + name_ + ": a unique key of the row is in use");
      return dbstatus::duplicate;
    }
    seq = results[0].number(0, 0);
  } else {
    seq = numbers_[next_number_++];
    std::vector<Param> params{{number(seq)}};
    for (Param& p : row_params(record)) params.push_back(std::move(p));
    const int status = session_.defer_refusable({statement_name("insert_late"), texts_.insert_late, params, false},
                                                "table " + name_ + ": row not inserted");
    if (status != dbstatus::ok) return status;
  }
  recent_.note(0);
  note_written(seq, &record);
  session_.hold_until_end(this);
  return dbstatus::ok;
}

int Table::hold_for_transaction(std::int64_t seq) {
  if (!session_.in_transaction()) return dbstatus::ok;
  const int status = lock_row(seq, storage::kTransactionHolder);
  if (status == dbstatus::ok) session_.hold_until_end(this);
  return status;
}

bool Table::same_keys_as(const std::string& stored, const std::string& record) const {
  for (const auto& k : layout_.keys)
    if (std::memcmp(stored.data() + k.offset, record.data() + k.offset, k.length) != 0) return false;
  return true;
}

bool Table::unique_key_changed(std::int64_t seq, const std::string& record, const std::string* current) {
  FoundRow stored;
  if (!current) {
    if (find_seq(seq, stored) != dbstatus::ok) return true;
    current = &stored.row;
  }
  for (const auto& k : layout_.keys)
    if (k.unique && std::memcmp(current->data() + k.offset, record.data() + k.offset, k.length) != 0) return true;
  return false;
}

int Table::update(std::int64_t seq, const std::string& record, const std::string* current) {
  if (!fits(record)) return dbstatus::error;
  if (const int held = hold_for_transaction(seq); held != dbstatus::ok) return held;
  recent_.note(seq);
  // A row known to stand as the record has it already (a customer's
  // balance that an order leaves as it was) is left as it stands, held.
  const std::string* stored = known_row(seq);
  if (stored && session_.can_defer() && *stored == record) return dbstatus::ok;
  std::vector<Param> params = row_params(record);
  params.push_back({number(seq)});
  const std::string& sql = texts_.update;
  Result result;
  // Most rewrites keep the keys: one statement sets the row where its
  // stored keys are the new ones (no unique key can clash), else the row is
  // rewritten keys and all.
  const std::string& same_keys = texts_.update_same_keys;
  // A row whose stored keys are known to be the new ones is rewritten with
  // the next exchange: it cannot fail on a key, and is held.
  if (stored && session_.can_defer() && same_keys_as(*stored, record)) {
    const int status = session_.defer({statement_name("update_held"), "WITH changed AS (" + same_keys +
                                           " RETURNING 1) SELECT 1 / count(*)::integer FROM changed",
                                       params, false},
                                      "table " + name_ + ": row " + number(seq) + " not rewritten");
    if (status == dbstatus::ok) note_written(seq, &record);
    return status;
  }
  int status = change("update_same_keys", same_keys, params, result);
  if (status != dbstatus::ok) return status;
  if (std::strcmp(result.affected(), "0") != 0) {
    note_written(seq, &record);
    return dbstatus::ok;
  }
  auto run = [&] { return change("update", sql, params, result); };
  // Inside the run transaction a unique key taken would end the whole
  // transaction: a change of such a key runs under a savepoint instead.
  const bool guarded = session_.in_transaction() && unique_key_changed(seq, record, current);
  status = guarded ? session_.atomically(run) : run();
  if (status != dbstatus::ok) return status;
  if (std::strcmp(result.affected(), "0") == 0) {
    Session::set_last_error("table " + name_ + ": no row " + number(seq));
    return dbstatus::missing;
  }
  note_written(seq, &record);
  return dbstatus::ok;
}

int Table::erase(std::int64_t seq) {
  if (const int held = hold_for_transaction(seq); held != dbstatus::ok) return held;
  Result result;
  recent_.note(seq);
  // A row known to be there and held is erased with the next exchange.
  if (known_row(seq) && session_.can_defer()) {
    const int status = session_.defer({statement_name("erase_held"), "WITH gone AS (DELETE FROM " + quoted(name_) +
                                           " WHERE cyclor_seq = $1 RETURNING 1) SELECT 1 / count(*)::integer FROM gone",
                                       {{number(seq)}}, false},
                                      "table " + name_ + ": row " + number(seq) + " not erased");
    if (status == dbstatus::ok) note_written(seq, nullptr);
    return status;
  }
  const int status =
      change("erase", "DELETE FROM " + quoted(name_) + " WHERE cyclor_seq = $1", {{number(seq)}}, result);
  note_written(seq, nullptr);
  if (status != dbstatus::ok) return status;
  if (std::strcmp(result.affected(), "0") == 0) {
    Session::set_last_error("table " + name_ + ": no row " + number(seq));
    return dbstatus::missing;
  }
  return dbstatus::ok;
}

LockKey Table::lock_key(std::int64_t seq) const {
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(oid_)),
          static_cast<std::int32_t>(static_cast<std::uint32_t>(seq))};
}

Statement Table::lock_statement(std::int64_t seq) const {
  return {"cyclor_lock", kTryLock, lock_params(lock_key(seq)), false, true};
}

int Table::lock_row(std::int64_t seq, int holder) {
  if (auto held = row_holders_.find(seq); held != row_holders_.end()) {
    held->second.insert(holder);
    return dbstatus::ok;
  }
  Result result;
  const int status = session_.run_reading(lock_statement(seq), result);
  if (status != dbstatus::ok) return status;
  if (result.text(0, 0) != "t") {
    Session::set_last_error("row locked by another user");
    return dbstatus::locked;
  }
  row_holders_[seq].insert(holder);
  return dbstatus::ok;
}

int Table::lock_and_read(std::int64_t seq, int holder, FoundRow& out) {
  if (holds_row(seq)) {
    row_holders_[seq].insert(holder);
    const int status = find_seq(seq, out);
    if (status == dbstatus::ok) note_held(seq, out.row);
    return status;
  }
  // The read is a statement of its own after the lock's, so that it sees
  // every change committed before the lock was had.
  std::vector<Result> results;
  const std::vector<int> statuses = session_.run_together({lock_statement(seq), seq_statement(seq)}, results);
  if (statuses[0] != dbstatus::ok) return statuses[0];
  if (results[0].text(0, 0) != "t") {
    Session::set_last_error("row locked by another user");
    return dbstatus::locked;
  }
  row_holders_[seq].insert(holder);
  const int status = statuses[1] != dbstatus::ok ? statuses[1] : found_row(results[1], out);
  if (status == dbstatus::ok) note_held(seq, out.row);
  return status;
}


void Table::unlock_row(std::int64_t seq, int holder) {
  auto found = row_holders_.find(seq);
  if (found == row_holders_.end()) return;
  found->second.erase(holder);
  if (found->second.empty()) {
    row_holders_.erase(found);
    held_rows_.erase(seq);
    session_.let_go({lock_key(seq)});
  }
}

void Table::let_go(int holder, std::vector<LockKey>& released) {
  for (auto it = row_holders_.begin(); it != row_holders_.end();) {
    it->second.erase(holder);
    if (it->second.empty()) {
      released.push_back(lock_key(it->first));
      held_rows_.erase(it->first);
      it = row_holders_.erase(it);
    } else {
      ++it;
    }
  }
}

void Table::unlock_holder(int holder) {
  // The rows let go are given back in one statement.
  std::vector<LockKey> released;
  let_go(holder, released);
  session_.let_go(released);
}

int Table::others_lock(std::int64_t seq) const {
  if (holds_row(seq)) return dbstatus::ok;
  // Free when it can be had; then given back at once, in the same statement.
  Result result;
  const int status = session_.run_reading({"cyclor_lock_free",
                                           "SELECT CASE WHEN pg_try_advisory_lock($1::integer, $2::integer)"
                                           " THEN pg_advisory_unlock($1::integer, $2::integer) ELSE false END",
                                           lock_params(lock_key(seq)), false, true},
                                          result);
  if (status != dbstatus::ok) return status;  // the session's failure, not another user's lock
  if (result.text(0, 0) == "t") return dbstatus::ok;
  Session::set_last_error("row locked by another user");
  return dbstatus::locked;
}

Table::~Table() {
  session_.forget(static_cast<TransactionLocks*>(this));
  session_.forget(static_cast<BeginRider*>(this));
  std::vector<LockKey> released;
  for (const auto& [seq, holders] : row_holders_) released.push_back(lock_key(seq));
  session_.let_go(released);
}

}  // namespace pg

// Currency and currency-type reads in both storage schemes, with one-entry
// caches for the current company, and the ledgers' currency settings.
#include "src/pricing/currency/currency_codes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/held_rows.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/table_absent.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_text.h"

using currency_text::padded;
using currency_text::put;

// A company without a currency table (cencur.m, or a table of the currency
// codes) keeps its amounts in its base currency: a read of a table it lacks
// finds no currency (optional_row_or_stop); one that fails ends the run.
namespace {

// Finds currencies and currency types by code and answers questions about them, such as name,
// decimals and operator, whichever storage scheme is in use. Rows of the separate tables are
// converted to the cencur.m layout first, so later code handles one record type. The getters go
// through one-entry caches that a successful read replaces; beneath these, reads of cencur.m and
// its extensions are also held for the run, absences included. The functions that take a handle
// read through it and bypass those caches when cencur.m is in use. The ledger settings are read by
// key, and three of the four readers check type and base currency by loading them.
struct CurrencyCache {
  bool valid = false;
  cencur_rec row{};
  cencur_ext ext{};
};
// The single entry lasts for the whole process. A failed read does not clear it, so it may hold a
// different currency from the one last asked for; callers must check the result of currency_cached
// first.
CurrencyCache& currency_cache() {
  static CurrencyCache cache;
  return cache;
}
struct TypeCache {
  bool valid = false;
  cencur_rec row{};
};
TypeCache& type_cache() {
  static TypeCache cache;
  return cache;
}

bool cache_holds(const CurrencyCache& c, const char* code) {
  // The code is taken from the row's key, where both schemes put it, and both sides are padded, so
  // "GB" matches a stored "GB ".
  return c.valid && padded(c.row.key + 5, 3) == padded(code, 3);
}
bool type_cache_holds(const TypeCache& c, const char* type) {
  return c.valid && padded(c.row.key + 8, 2) == padded(type, 2);
}

// The currency row of cencur.m by key 2: the currency's own row (blank
// from-currency) when there is one, else the first row for that currency.
bool shared_currency_row(int instance, const char* code, cencur_rec& out) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-3.3s", code);
  const std::string wanted = padded(code, 3);
  cencur_rec row{};
  const auto found = [instance](int result) {
    return optional_file_row_or_stop(result, kCencurFile, instance, "cencur.m");
  };
  if (!found(FileRead(kCencurFile, instance, "D", 2, key, 0, &row, 0))) return false;
  // This row is the fallback. The walk reads into row and not into out, so a step past the last
  // match cannot spoil the answer.
  out = row;
  // If the first row for USD is "GBP  USD  ", the walk goes on until a row such as "     USD  "
  // replaces it, the currency changes or the rows run out. The error code is then reset, since the
  // last step may have ended on a missing row.
  while (padded(row.key, 3) != "   ") {
    if (!found(FileRead(kCencurFile, instance, "N", 2, key, 0, &row, 0))) break;
    if (padded(row.key + 5, 3) != wanted) break;
    if (padded(row.key, 3) == "   ") out = row;
  }
  *Geterrcode() = 0;
  return true;
}

// The currency and currency-type rows of cencur.m a run reads for each
// order, held for the run (held_rows.h): by currency code, and by type.
HeldRows& held_currencies() {
  static HeldRows rows;
  return rows;
}

bool held_shared_currency_row(const char* code, cencur_rec& out) {
  // The "C" keeps currencies apart from types, which are held in the same store under "T", as in
  // "CUSD" and "TSP".
  const std::string wanted = "C" + padded(code, 3);
  const int handle = FileHandle(kCencurFile, 1);
  // A kept answer may be an absence. The error code is set as the real read would leave it, and
  // out is not touched when nothing was found.
  if (const HeldRows::Read* kept = held_currencies().find(handle, wanted)) {
    if (kept->found) std::memcpy(&out, kept->row.data(), sizeof out);
    *Geterrcode() = kept->found ? dbstatus::ok : dbstatus::missing;
    return kept->found;
  }
  const bool found = shared_currency_row(1, code, out);
  // An absence is kept only when the status says the row is missing; after another status the next
  // call reads again.
  if (found || *Geterrcode() == dbstatus::missing) held_currencies().keep(handle, wanted, found, &out, sizeof out);
  return found;
}

bool held_currency_type_row(const char* key, cencur_rec& out) {
  const std::string wanted = "T" + padded(key, 2);
  const int handle = FileHandle(kCencurFile, 1);
  if (const HeldRows::Read* kept = held_currencies().find(handle, wanted)) {
    if (kept->found) std::memcpy(&out, kept->row.data(), sizeof out);
    *Geterrcode() = kept->found ? dbstatus::ok : dbstatus::missing;
    return kept->found;
  }
  // The key arrives already padded to two characters by currency_type_read.
  char search[121] = {};
  std::snprintf(search, sizeof search, "%s", key);
  const bool found =
      optional_file_row_or_stop(FileRead(kCencurFile, 1, "D", 3, search, 0, &out, 0), kCencurFile, 1, "cencur.m");
  // Same rule as for currencies: a found row or a plain absence is kept, another status is not.
  if (found || *Geterrcode() == dbstatus::missing) held_currencies().keep(handle, wanted, found, &out, sizeof out);
  return found;
}

// cencure.m is an optional table: a company without it keeps no extension
// of its currencies. While a run holds its settings, its absence is learnt
// once; a table that fails to open is not absent.
bool currency_extensions_absent() {
  static std::uint64_t learnt_in = 0;
  static bool absent = false;
  const std::uint64_t scope = held_reads_scope();
  // Scope 0 asks about the table on every call; a new nonzero scope asks once and later calls
  // reuse the answer.
  if (scope == 0 || scope != learnt_in) {
    absent = table_absent(kCencureFile, 1);
    learnt_in = scope;
  }
  return absent;
}

// The extension rows of cencur.m's currency rows, held for the run as the
// rows themselves are.
HeldRows& held_currency_extensions() {
  static HeldRows rows;
  return rows;
}

// The extension of a currency row, empty when it has none; a read that
// fails is the open document's failure, never an extension missing.
void read_extension(const char* key, cencur_ext& ext) {
  // Zeroed first, so each early return below leaves an empty extension.
  std::memset(&ext, 0, sizeof ext);
  if (currency_extensions_absent()) return;
  const int handle = FileHandle(kCencureFile, 1);
  // Built from a length, so all ten key characters count, including trailing blanks.
  const std::string wanted(key, 10);
  if (const HeldRows::Read* kept = held_currency_extensions().find(handle, wanted)) {
    if (kept->found) std::memcpy(&ext, kept->row.data(), sizeof ext);
    return;
  }
  char buffer[121] = {};
  std::memcpy(buffer, key, 10);
  cencure_rec row{};
  // A row that was not found is held as an empty extension, but when row_read returns false the
  // function leaves before keeping anything, so a failure is not remembered as an absence.
  const bool found = FileRead(kCencureFile, 1, "D", 1, buffer, 0, &row, 0) == 1;
  if (found) ext = row.ext;
  else if (!row_read(*Geterrcode(), "currency extension")) return;
  held_currency_extensions().keep(handle, wanted, found, &ext, sizeof ext);
}

std::string local_decimals_text() { return SysKeyValue("LOCALDEC", "00"); }
int local_decimals() { return std::atoi(local_decimals_text().c_str()); }

}  // namespace

void pair_key_of_row(const char* key, char* out) {
  // "GBP  USD  " gives "GBPUSD"; characters 4 and 5 are dropped. out must have room for 7 bytes.
  std::snprintf(out, 7, "%-3.3s%-3.3s", key, key + 5);
}

void currency_row_from_code(const cecucod_rec& code, cencur_rec& row) {
  // Fields with no counterpart in the code table stay zero, among them the operator, which
  // currency_record fills in separately.
  std::memset(&row, 0, sizeof row);
  std::snprintf(row.key, sizeof row.key, "     %-3.3s  ", code.currency_code);
  std::memcpy(row.description, code.description, sizeof row.description);
  row.decimals = code.decimals;
  std::memcpy(row.cheque_language, code.cheque_language, sizeof row.cheque_language);
  std::memcpy(row.text2, code.text2, sizeof row.text2);
  row.value2 = code.value2;
}

void type_row_from_type_code(const cecutyp_rec& type, cencur_rec& row) {
  std::memset(&row, 0, sizeof row);
  std::snprintf(row.key, sizeof row.key, "        %-2.2s", type.currency_type);
  std::memcpy(row.type_description, type.description, sizeof row.type_description);
  std::memcpy(row.frequency, type.frequency, sizeof row.frequency);
}

// Reads the currency on each call, without looking at the one-entry cache, and replaces that cache
// on success. A return of 0 leaves the earlier entry in place.
int currency_read(const char* code) {
  CurrencyCache& c = currency_cache();
  cencur_rec row{};
  cencur_ext ext{};
  if (CurrencyCodeTables()) {
    char key[121] = {};
    std::snprintf(key, sizeof key, "%-3.3s", code);
    cecucod_rec stored{};
    if (!file_row_or_stop(FileRead(kCecucodFile, 1, "D", 1, key, 0, &stored, 0), "cecucod.m")) return 0;
    currency_row_from_code(stored, row);
    // The separate tables have no extension row, so one is assembled here. For USD the pair key is
    // "   USD", the same form pair_key_of_row gives for a currency's own row.
    std::snprintf(ext.currency_pair_key, sizeof ext.currency_pair_key, "   %-3.3s", code);
    std::memcpy(ext.obsolete_indicator, stored.obsolete_indicator, sizeof ext.obsolete_indicator);
    ext.price_decplaces = stored.price_decplaces;
  } else {
    if (!held_shared_currency_row(code, row)) return 0;
    read_extension(row.key, ext);
  }
  // Row and extension are stored together after both are complete, so the cache does not mix two
  // currencies.
  c.row = row;
  c.ext = ext;
  c.valid = true;
  return -1;
}

// Turns the -1 of currency_read into 1, and skips the read when the cache already holds the code.
int currency_cached(const char* code) {
  if (cache_holds(currency_cache(), code)) return 1;
  return currency_read(code) ? 1 : 0;
}
int currency_exists(const char* code) { return currency_read(code); }

const char* currency_name(const char* code) {
  // The returned pointer stays good until the next call of this same function; copy the text
  // before asking for a second currency's name. The other text getters work the same way with
  // their own buffers.
  static std::string text;
  text = currency_cached(code) ? field_text(currency_cache().row.description, 32) : "";
  return text.c_str();
}
const char* currency_cheque_language(const char* code) {
  static std::string text;
  text = currency_cached(code) ? field_text(currency_cache().row.cheque_language, 4) : "";
  return text.c_str();
}
const char* currency_text2(const char* code) {
  static std::string text;
  text = currency_cached(code) ? field_text(currency_cache().row.text2, 17) : "";
  return text.c_str();
}
const char* currency_obsolete(const char* code) {
  static std::string text;
  text = currency_cached(code) ? field_text(currency_cache().ext.obsolete_indicator, 2) : "";
  return text.c_str();
}
// 0.0 stands both for a missing currency and for a stored zero.
double currency_value2(const char* code) { return currency_cached(code) ? currency_cache().row.value2 : 0.0; }

int currency_decimals(const char* code) {
  // The blank test comes first, so a blank code causes no read. A currency on file with 0 decimals
  // returns 0, not the LOCALDEC value.
  if (blank(code) || !currency_cached(code)) return local_decimals();
  return currency_cache().row.decimals;
}
int currency_decimals_copy(const char* code) { return currency_decimals(code); }

int currency_type_read(const char* type) {
  TypeCache& c = type_cache();
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-2.2s", type);
  cencur_rec row{};
  if (CurrencyCodeTables()) {
    cecutyp_rec stored{};
    if (!file_row_or_stop(FileRead(kCecutypFile, 1, "D", 1, key, 0, &stored, 0), "cecutyp.m")) return 0;
    type_row_from_type_code(stored, row);
  } else {
    if (!held_currency_type_row(key, row)) return 0;
  }
  // Reached only after a successful read, so a type that is not found leaves the previous one
  // cached.
  c.row = row;
  c.valid = true;
  return -1;
}

int currency_type_cached(const char* type) {
  if (type_cache_holds(type_cache(), type)) return 1;
  return currency_type_read(type) ? 1 : 0;
}
int currency_type_exists(const char* type) { return currency_type_read(type); }

const char* currency_type_name(const char* type) {
  static std::string text;
  text = currency_type_cached(type) ? field_text(type_cache().row.type_description, 32) : "";
  return text.c_str();
}
const char* currency_type_frequency(const char* type) {
  static std::string text;
  text = currency_type_cached(type) ? field_text(type_cache().row.frequency, 2) : "";
  return text.c_str();
}

int code_operator_lookup(const char* code, char* operator_out) {
  char key[121] = {};
  cecuop_rec row{};
  const std::string wanted = padded(code, 3);
  // Walks the table from its first record ("F") through the following ones ("N"), comparing the
  // second currency itself. When nothing matches, operator_out is left as it was, so the caller
  // supplies the default.
  for (const char* mode = "F"; file_row_or_stop(FileRead(kCecuopFile, 1, mode, 1, key, 0, &row, 0), "cecuop.m");
       mode = "N") {
    if (padded(row.currency2, 3) == wanted) {
      put(operator_out, 2, field_text(row.currency_operator, 2));
      return 1;
    }
  }
  return 0;
}

namespace {
std::string& base_currency() {
  // Read once and kept for the life of the process; a later change of BASECURR is not seen here.
  static std::string base;
  static bool read = false;
  if (!read) {
    base = trimmed_right(SysKeyValue("BASECURR", "11"));
    read = true;
  }
  return base;
}
}  // namespace

int currency_record(int handle, char* code, cencur_rec* record) {
  std::memset(record, 0, sizeof *record);
  // Writes into the caller's buffer, which must be writable and hold 4 bytes. currency_decimals_b
  // and currency_operator pass a local copy for this reason.
  if (blank(code)) std::snprintf(code, 4, "%-3.3s", base_currency().c_str());
  if (CurrencyCodeTables()) {
    char key[121] = {};
    std::snprintf(key, sizeof key, "%-3.3s", code);
    cecucod_rec stored{};
    if (!file_row_or_stop(FileRead(kCecucodFile, 1, "D", 1, key, 0, &stored, 0), "cecucod.m")) {
      *Geterrcode() = -2;
      return 0;
    }
    currency_row_from_code(stored, *record);
    char op[2] = {};
    // Without an operator on file, "*" is used. Both bytes, character and terminator, are then
    // copied into the record.
    if (!code_operator_lookup(code, op)) std::strcpy(op, "*");
    std::memcpy(record->currency_operator, op, 2);
    *Geterrcode() = 0;
    return 1;
  }
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-3.3s", code);
  // Takes the row this one read by key 2 delivers; there is no walk to the currency's own row as
  // in shared_currency_row.
  if (!optional_row_or_stop(ARead(handle, 1, key, 2, 0, record, sizeof *record), handle, "cencur.m")) {
    // Cleared a second time, since the read was given the record as its buffer.
    std::memset(record, 0, sizeof *record);
    return 0;
  }
  return 1;
}

int currency_type_record(int handle, const char* type, cencur_rec* record) {
  std::memset(record, 0, sizeof *record);
  // A blank type is refused before any read; unlike a blank currency it has no default.
  if (blank(type)) return 0;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-2.2s", type);
  if (CurrencyCodeTables()) {
    cecutyp_rec stored{};
    if (!file_row_or_stop(FileRead(kCecutypFile, 1, "D", 1, key, 0, &stored, 0), "cecutyp.m")) {
      *Geterrcode() = -2;
      return 0;
    }
    type_row_from_type_code(stored, *record);
    *Geterrcode() = 0;
    return 1;
  }
  if (!optional_row_or_stop(ARead(handle, 1, key, 3, 0, record, sizeof *record), handle, "cencur.m")) {
    std::memset(record, 0, sizeof *record);
    return 0;
  }
  return 1;
}

int currency_decimals_b(int handle, const char* code) {
  if (CurrencyCodeTables()) return currency_decimals(code);
  // Must be tested before currency_record, which would turn the blank into the base currency and
  // answer with that currency's decimals.
  if (blank(code)) return local_decimals();
  char buffer[4] = {};
  std::snprintf(buffer, sizeof buffer, "%-3.3s", code);
  cencur_rec row{};
  if (!currency_record(handle, buffer, &row)) return local_decimals();
  return row.decimals;
}

const char* currency_operator(int handle, const char* code) {
  // One buffer for all calls: the next call overwrites the operator returned by the last one.
  static char op[2];
  char buffer[4] = {};
  std::snprintf(buffer, sizeof buffer, "%-3.3s", code);
  cencur_rec row{};
  if (!currency_record(handle, buffer, &row) || row.currency_operator[0] == '\0')
    std::strcpy(op, "*");
  else
    std::snprintf(op, sizeof op, "%c", row.currency_operator[0]);
  return op;
}

namespace {

// Reads a key of the ledger settings (held for a long run); blank when
// missing.
std::string currency_codes_ledger_key(int sysdir_handle, const char* name) {
  char value[32] = {};
  // The caller's error code is saved and put back, so reading a setting does not disturb the
  // status of an earlier file access.
  const int saved = *Geterrcode();
  if (t_rdsys_held(sysdir_handle, name, value) < 0) value[0] = '\0';
  *Geterrcode() = saved;
  return trimmed_right(value);
}

void ledger_currency_settings(int sysdir_handle, const char* year_key, const char* type_key, char* year,
                              char* type, char* base) {
  base[0] = '\0';
  // The year is copied without a check. Type and base are checked below, which also loads them
  // into the one-entry caches.
  put(year, 3, currency_codes_ledger_key(sysdir_handle, year_key));
  put(type, 3, currency_codes_ledger_key(sysdir_handle, type_key));
  put(base, 4, currency_codes_ledger_key(sysdir_handle, "BASECURR"));
  // A blank code names none, though a read of a blank key may find a row.
  if (type[0] == '\0' || !currency_type_exists(type)) aborterr(fmsg("curr_type_invalid", 0));
  if (base[0] == '\0' || !currency_exists(base)) aborterr(fmsg("base_curr_invalid", 0));
}

}  // namespace

void sl_currency_settings(int sysdir_handle, char* year, char* type, char* base) {
  ledger_currency_settings(sysdir_handle, "SLYEAR", "SLCURRTYPE", year, type, base);
}
void pl_currency_settings(int sysdir_handle, char* year, char* type, char* base) {
  ledger_currency_settings(sysdir_handle, "PLYEAR", "PLCURRTYPE", year, type, base);
}
void cb_currency_settings(int sysdir_handle, char* year, char* type, char* base) {
  ledger_currency_settings(sysdir_handle, "CBYEAR", "CBCURRTYPE", year, type, base);
}
// Unlike the three functions above, this one checks nothing, so a missing setting comes back as
// empty text.
void pl_period_settings(int sysdir_handle, char* year, char* type, char* base, char* period) {
  put(year, 3, currency_codes_ledger_key(sysdir_handle, "PLYEAR"));
  put(type, 3, currency_codes_ledger_key(sysdir_handle, "PLCURRTYPE"));
  put(base, 4, currency_codes_ledger_key(sysdir_handle, "BASECURR"));
  put(period, 3, currency_codes_ledger_key(sysdir_handle, "PLPERIOD"));
}

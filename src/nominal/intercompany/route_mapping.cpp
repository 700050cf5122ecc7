// Short-name settings and the mappings of company pairs.
#include "src/nominal/intercompany/route_mapping.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/module_switches.h"
#include "src/nominal/intercompany/intercompany_companies.h"

namespace {

const dictionary::Registration iectcs_definition({
    // The stored row ends before the expense mapping, which its extension
    // table iectcsx1.m holds (DA0582); callers read the whole record.
    iectcs_file, "iectcs", "iectcs.m", "IEFILESDD", "Inter-company company pairs", 'S',
    offsetof(iectcs_rec, expense_map),
    {DICTIONARY_FIELD_CHARS("pair_key", 1, iectcs_rec, key),
     DICTIONARY_FIELD("further_company", 1, iectcs_rec, further_company),
     DICTIONARY_FIELD("mapping_co", 1, iectcs_rec, mapping_co), DICTIONARY_FIELD("period_map", 1, iectcs_rec, period_map),
     DICTIONARY_FIELD("account_map", 1, iectcs_rec, account_map)},
    {{"iectcs_key", {"pair_key"}, true}},
    {}});

// The key is that of the company pair followed by the clearing company, so one pair can have a row
// for each clearing company.
const dictionary::Registration iectcc_definition({
    // As for iectcs.m, the expense mapping is in the extension table iectccx1.m.
    iectcc_file, "iectcc", "iectcc.m", "IEFILESDD", "Inter-company clearing pairs", 'S',
    offsetof(iectcc_rec, expense_map),
    {DICTIONARY_FIELD_CHARS("pair_key", 1, iectcc_rec, key), DICTIONARY_FIELD("mapping_co", 1, iectcc_rec, mapping_co),
     DICTIONARY_FIELD("period_map", 1, iectcc_rec, period_map),
     DICTIONARY_FIELD("account_map", 1, iectcc_rec, account_map),
     DICTIONARY_FIELD("clearing_tsn", 1, iectcc_rec, clearing_short_name)},
    {{"iectcc_key", {"pair_key"}, true}},
    {}});

// The key is the company pair followed by the short name. The expense mapping is part of this row
// itself, so the whole record is registered.
const dictionary::Registration iectctsn_definition({
    iectctsn_file, "iectctsn", "iectctsn.m", "IEFILESDD", "Inter-company short-name pairs", 'S',
    sizeof(iectctsn_rec),
    {DICTIONARY_FIELD_CHARS("pair_key", 1, iectctsn_rec, key),
     DICTIONARY_FIELD("auto_post", 1, iectctsn_rec, auto_post),
     DICTIONARY_FIELD("target_project", 1, iectctsn_rec, target_project),
     DICTIONARY_FIELD("bulk", 1, iectctsn_rec, bulk), DICTIONARY_FIELD("account_map", 1, iectctsn_rec, account_map),
     DICTIONARY_FIELD("expense_map", 1, iectctsn_rec, expense_map)},
    {{"iectctsn_key", {"pair_key"}, true}},
    {}});

// The read buffer adds two bytes to this for the newline and the terminator.
constexpr std::size_t route_ini_line_limit = 81;

// A setting of a section: the key, how much of it is compared, where the
// value goes and how much of it is kept, and whether it needs DA0582.
struct route_ini_key {
  const char* name;
  // Number of leading characters that must agree. DESCRIPTION is recognised by its first 8, so a
  // line starting "DESCRIPT" is enough. JOURNAL and JOURNAMEND already differ in their seventh
  // character and cannot be mistaken for each other.
  std::size_t compared;
  std::size_t offset;
  // The member at the offset needs room for one byte more than this, since the reader clears and
  // writes kept + 1 bytes.
  std::size_t kept;
  bool needs_da0582;
};
constexpr route_ini_key route_ini_keys[] = {
    {"DESCRIPTION", 8, offsetof(ie_tsn_settings_rec, description), 30, false},
    {"TRANTYPE", 8, offsetof(ie_tsn_settings_rec, trans_type), 3, false},
    {"AUTOPOST", 8, offsetof(ie_tsn_settings_rec, auto_post), 1, true},
    {"TARGETPROJ", 10, offsetof(ie_tsn_settings_rec, target_project), 1, true},
    {"BULK", 4, offsetof(ie_tsn_settings_rec, bulk), 1, true},
    {"JOURNAL", 7, offsetof(ie_tsn_settings_rec, journal), 1, true},
    {"JOURNAMEND", 10, offsetof(ie_tsn_settings_rec, journal_amend), 1, true},
    {"AUTHORISER", 10, offsetof(ie_tsn_settings_rec, authoriser), 8, true},
    {"SRCJOURNAL", 10, offsetof(ie_tsn_settings_rec, source_window), 3, true},
    {"TGTJOURNAL", 10, offsetof(ie_tsn_settings_rec, target_window), 3, true},
    {"SRCJRNTIME", 10, offsetof(ie_tsn_settings_rec, source_cutoff), 5, true},
    {"TGTJRNTIME", 10, offsetof(ie_tsn_settings_rec, target_cutoff), 5, true},
};

// A section line has its closing bracket at the fifth character, so names are exactly three
// characters, as in "[ABC]". Text after the bracket is ignored.
bool route_section_line(const std::string& line) { return line.size() >= 5 && line[0] == '[' && line[4] == ']'; }

// The text after the first double quote to the next; empty without one.
std::string route_quoted(const std::string& line) {
  const std::size_t open = line.find('"');
  if (open == std::string::npos) return "";
  const std::size_t close = line.find('"', open + 1);
  // Without a closing quote the rest of the line is the value: both BULK="y" and BULK="y give y.
  return line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// Table keys are made by joining these codes without a separator, so each code has to go through
// here to land in its own three positions.
std::string route_code(const char* text) { return fit_text(text ? text : "", 3); }

// The row of the key, read whole into row; false when missing, also when the
// company keeps no such table. A table that is there but cannot be opened
// (damaged, held whole by another user) or read ends the run naming it: the
// mapping it holds is not absent.
bool route_row(int file, int instance, const std::string& key_text, void* row, std::size_t size) {
  const int opened = FileOpen(file, instance, 0);
  if (opened < 0) return row_or_stop(opened, FileName(file));
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  // The row is read into a buffer first and copied only on success. Callers that try several keys
  // on one record rely on it being unchanged after a miss.
  std::vector<char> read(size);
  // The whole record: the extension columns in use come with the row.
  if (!file_row_or_stop(FileRead(file, instance, "D", 1, key, 0, read.data(), -1), FileName(file))) return false;
  std::memcpy(row, read.data(), size);
  return true;
}

// The three companies of a route with their pseudo companies.
struct route_companies {
  std::string from, to, clearing, from_pseudo, to_pseudo, clearing_pseudo;
};

// Fails when ie_company_pseudo fails for a company of the route. A blank clearing company is not
// looked up; both its strings stay empty, which the callers take as no clearing.
bool route_companies_read(const char* from, const char* to, const char* clearing, int instance, route_companies* c) {
  char pseudo[4] = "";
  c->from = route_code(from);
  c->to = route_code(to);
  c->clearing = trimmed_right(clearing ? clearing : "").empty() ? "" : route_code(clearing);
  if (!ie_company_pseudo(c->from.c_str(), pseudo, instance)) return false;
  c->from_pseudo = route_code(pseudo);
  if (!ie_company_pseudo(c->to.c_str(), pseudo, instance)) return false;
  c->to_pseudo = route_code(pseudo);
  if (!c->clearing.empty()) {
    if (!ie_company_pseudo(c->clearing.c_str(), pseudo, instance)) return false;
    c->clearing_pseudo = route_code(pseudo);
  }
  return true;
}

bool route_blank(const std::string& code) { return trimmed_right(code).empty(); }

// A pseudo code in a company field becomes the real company it stands for.
void route_real_company(char* field, std::size_t size, const route_companies& c) {
  // The pseudo companies are compared in the order to, from, clearing, and the first match wins.
  // Blank ones are passed over, and a code that matches none stays as it is. If P01 is the pseudo
  // company of target B02, a field holding P01 becomes B02.
  const std::string value = route_code(field);
  if (route_blank(value)) return;
  const std::string* real = !route_blank(c.to_pseudo) && value == c.to_pseudo       ? &c.to
                            : !route_blank(c.from_pseudo) && value == c.from_pseudo ? &c.from
                            : !route_blank(c.clearing_pseudo) && value == c.clearing_pseudo ? &c.clearing
                                                                                            : nullptr;
  if (real) std::snprintf(field, size, "%s", real->c_str());
}

void route_real_companies(iectcs_rec* pair, iectcc_rec* clearing, const route_companies& c) {
  route_real_company(pair->further_company, sizeof pair->further_company, c);
  route_real_company(pair->mapping_co, sizeof pair->mapping_co, c);
  route_real_company(clearing->mapping_co, sizeof clearing->mapping_co, c);
}

// The four company combinations in the order they are tried.
std::vector<std::pair<std::string, std::string>> route_combinations(const route_companies& c) {
  // Real codes come before pseudo ones, so a row made for the exact pair takes precedence over one
  // made for a pseudo company. The from side keeps its real code longest.
  return {{c.from, c.to}, {c.from, c.to_pseudo}, {c.from_pseudo, c.to}, {c.from_pseudo, c.to_pseudo}};
}

// Copies a value into an unset field.
void route_take(char* field, std::size_t size, const char* value) {
  // A field that already has a value is left alone. This is what gives the rows read first their
  // precedence in ie_pair_settings_map.
  if (blank(field, size) && !blank(value, size)) std::snprintf(field, size, "%s", value);
}

}  // namespace

int trans_ini_section_read(ie_tsn_settings_rec* settings, const char* short_name) {
  *settings = ie_tsn_settings_rec{};
  const std::string path = rmc(buildpath("CEFILESDD", "trans.ini"));
  std::FILE* file = std::fopen(path.c_str(), "r");
  // The settings were cleared before the open, so a caller that ignores the -1 works with blank
  // settings. A file that opens but lacks the section gives blank settings too, with 0.
  if (!file) return *Geterrcode() = -1;
  const bool all_keys = UsingDA0582() != 0;
  const std::string wanted = route_code(short_name);
  bool inside = false;
  char buffer[route_ini_line_limit + 2];
  while (std::fgets(buffer, sizeof buffer, file)) {
    std::string line(buffer);
    const bool whole = !line.empty() && line.back() == '\n';
    if (whole) line.pop_back();
    // A last line without a newline is complete and is not skipped over. For a longer line the
    // remainder is read away, or its tail could be taken for a setting or a section.
    if (!whole && !std::feof(file))  // the rest of an over-long line is no line of its own
      for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) {
      }
    if (route_section_line(line)) {
      // The next section line ends the reading, so if a name occurs twice only its first section
      // counts.
      if (inside) break;
      inside = line.compare(1, 3, wanted) == 0;
      continue;
    }
    if (!inside) continue;
    for (const route_ini_key& key : route_ini_keys) {
      if (line.compare(0, key.compared, std::string(key.name).substr(0, key.compared)) != 0) continue;
      // The key was recognised but its feature is off, so the line is dropped and the setting
      // stays blank.
      if (key.needs_da0582 && !all_keys) break;
      char* field = reinterpret_cast<char*>(settings) + key.offset;
      // A key repeated within the section replaces the earlier value completely, even with a
      // shorter or empty one.
      std::memset(field, 0, key.kept + 1);
      std::snprintf(field, key.kept + 1, "%s", route_quoted(line).substr(0, key.kept).c_str());
      break;
    }
  }
  std::fclose(file);
  return 0;
}

int ie_tsn_settings(ie_tsn_settings_rec* settings, const char* short_name, const char* source, const char* target) {
  const int read = trans_ini_section_read(settings, short_name);
  route_companies c;
  char pseudo[4] = "";
  c.from = route_code(source);
  c.to = route_code(target);
  // A failed look-up is not an error here: the pseudo company stays blank, and the combinations
  // that need it are skipped below.
  if (ie_company_pseudo(c.from.c_str(), pseudo, 1)) c.from_pseudo = route_code(pseudo);
  if (ie_company_pseudo(c.to.c_str(), pseudo, 1)) c.to_pseudo = route_code(pseudo);
  for (const auto& [from, to] : route_combinations(c)) {
    if (route_blank(from) || route_blank(to)) continue;
    iectctsn_rec row{};
    if (!route_row(iectctsn_file, 1, from + to + route_code(short_name), &row, sizeof row)) continue;
    // The three settings are copied as they stand, so a blank in the row also overrides what
    // trans.ini gave.
    std::memcpy(settings->auto_post, row.auto_post, sizeof row.auto_post);
    std::memcpy(settings->target_project, row.target_project, sizeof row.target_project);
    std::memcpy(settings->bulk, row.bulk, sizeof row.bulk);
    // The first row found decides all three settings; nothing is merged from later combinations.
    // The return value still tells only whether trans.ini could be read.
    break;
  }
  return read;
}

int ie_company_pair_map(const char* from, const char* to, const char* clearing, iectcs_rec* pair,
                        iectcc_rec* clearing_part, int company_instance, int pair_instance) {
  route_companies c;
  if (!route_companies_read(from, to, clearing, company_instance, &c)) return 0;
  std::string found_pair;
  for (const auto& [f, t] : route_combinations(c)) {
    // A blank second half is tried only behind the pseudo company of the from side. With from A01
    // (pseudo P01) and to B02 without a pseudo company, the keys tried are A01B02, P01B02 and P01
    // followed by blanks.
    if (route_blank(f) || (route_blank(t) && f != c.from_pseudo)) continue;
    if (route_row(iectcs_file, pair_instance, f + t, pair, sizeof *pair)) {
      found_pair = f + t;
      break;
    }
  }
  if (found_pair.empty()) return 0;
  // The clearing row is looked for under the pair just found and no other, first with the real
  // clearing company, then with its pseudo company. Neither row found fails the whole mapping,
  // although the pair exists.
  if (!c.clearing.empty() && !route_row(iectcc_file, pair_instance, found_pair + c.clearing, clearing_part,
                                        sizeof *clearing_part) &&
      (route_blank(c.clearing_pseudo) || !route_row(iectcc_file, pair_instance, found_pair + c.clearing_pseudo,
                                                    clearing_part, sizeof *clearing_part)))
    return 0;
  route_real_companies(pair, clearing_part, c);
  return -1;
}

int ie_pair_settings_map(const char* short_name, const char* from, const char* to, const char* clearing,
                         iectcs_rec* pair, iectcc_rec* clearing_part) {
  route_companies c;
  if (!route_companies_read(from, to, clearing, 1, &c)) return 0;
  *pair = iectcs_rec{};
  *clearing_part = iectcc_rec{};
  const std::string name = route_blank(route_code(short_name)) ? "" : route_code(short_name);
  bool pair_found = false, clearing_found = false;
  // Passes 0 to 3 try the four combinations with the short name and the real clearing company,
  // passes 4 to 7 repeat them with the general pair rows and the pseudo clearing company. Values
  // are gathered field by field: if the named row gives only an account mapping, the period
  // mapping can still come from a general row.
  for (int pass = 0; pass < 8; ++pass) {
    const bool with_name = pass < 4;
    const auto [f, t] = route_combinations(c)[static_cast<std::size_t>(pass % 4)];
    const std::string through = with_name ? c.clearing : c.clearing_pseudo;
    // Without a short name the first four passes read the general pair rows as well, so the second
    // four add nothing new for the pair.
    if (with_name && !name.empty()) {
      iectctsn_rec row{};
      // A named row supplies mappings but does not set pair_found: a general row for one of the
      // combinations must exist too.
      if (route_row(iectctsn_file, 1, f + t + name, &row, sizeof row)) {
        route_take(pair->account_map, sizeof pair->account_map, row.account_map);
        route_take(pair->expense_map, sizeof pair->expense_map, row.expense_map);
      }
    } else {
      iectcs_rec row{};
      if (route_row(iectcs_file, 1, f + t, &row, sizeof row)) {
        pair_found = true;
        route_take(pair->mapping_co, sizeof pair->mapping_co, row.mapping_co);
        route_take(pair->account_map, sizeof pair->account_map, row.account_map);
        route_take(pair->period_map, sizeof pair->period_map, row.period_map);
        route_take(pair->expense_map, sizeof pair->expense_map, row.expense_map);
        route_take(pair->further_company, sizeof pair->further_company, row.further_company);
      }
    }
    if (!c.clearing.empty() && !route_blank(through)) {
      iectcc_rec row{};
      // Unlike in ie_company_pair_map, the clearing row may belong to another combination than the
      // pair row.
      if (route_row(iectcc_file, 1, f + t + through, &row, sizeof row)) {
        clearing_found = true;
        route_take(clearing_part->mapping_co, sizeof clearing_part->mapping_co, row.mapping_co);
        route_take(clearing_part->account_map, sizeof clearing_part->account_map, row.account_map);
        route_take(clearing_part->period_map, sizeof clearing_part->period_map, row.period_map);
        route_take(clearing_part->expense_map, sizeof clearing_part->expense_map, row.expense_map);
        route_take(clearing_part->clearing_short_name, sizeof clearing_part->clearing_short_name,
                   row.clearing_short_name);
      }
    }
  }
  if (!pair_found || (!c.clearing.empty() && !clearing_found)) return 0;
  // The conversion waits until all passes are done, since the fields compared with the pseudo
  // codes are filled during them.
  route_real_companies(pair, clearing_part, c);
  return -1;
}

int ie_route_mapping(char status, const char* short_name, const char* source, const char* target,
                     const char* clearing, char* mapping_co, char* account_map, char* period_map, char* expense_map,
                     char* clearing_short_name, int company_instance, int pair_instance) {
  if (status == ' ' || status == '\0') return 0;
  // The tables are read from source to target in statuses S and C and the other way round
  // otherwise: for status T with source A01 and target B02 the first key is B02A01.
  const bool forward = status == 'S' || status == 'C';
  const char* from = forward ? source : target;
  const char* to = forward ? target : source;
  iectcs_rec pair{};
  iectcc_rec through{};
  // The short name counts only under DA0582. That branch reads with instance 1, so the two
  // instance arguments matter only without the feature.
  const int found = UsingDA0582() ? ie_pair_settings_map(short_name, from, to, clearing, &pair, &through)
                                  : ie_company_pair_map(from, to, clearing, &pair, &through, company_instance,
                                                        pair_instance);
  if (!found) return 0;
  // Written for every status once a mapping is found; without a clearing company it becomes blank,
  // because the record was zeroed above.
  std::snprintf(clearing_short_name, 4, "%.3s", through.clearing_short_name);
  const bool has_clearing = !trimmed_right(clearing ? clearing : "").empty();
  // The caller's buffers need at least 4, 5, 3 and 5 bytes in this order, terminator included.
  const auto put = [&](const char* co, const char* account, const char* period, const char* expense) {
    std::snprintf(mapping_co, 4, "%.3s", co);
    std::snprintf(account_map, 5, "%.4s", account);
    std::snprintf(period_map, 3, "%.2s", period);
    std::snprintf(expense_map, 5, "%.4s", expense);
  };
  // With a clearing company, S and T take the mappings of the clearing row and C those of the pair
  // row. S without one takes the pair row. In the remaining cases, such as R, the four mapping
  // fields keep what they held and the result is still -1.
  if ((status == 'S' || status == 'T') && has_clearing)
    put(through.mapping_co, through.account_map, through.period_map, through.expense_map);
  else if ((status == 'S' && !has_clearing) || (status == 'C' && has_clearing))
    put(pair.mapping_co, pair.account_map, pair.period_map, pair.expense_map);
  return -1;
}

bool ie_mapping_kind_lookup(char* entry) {
  struct kind {
    char letter;
    const char* name;
  };
  static constexpr kind kinds[] = {{'C', "IEPostingCodeMapping"}, {'P', "IEPeriodMapping"}, {'E', "IEExpenseMapping"}};
  const std::string name = trimmed_right(field_text(entry + 2, 30));
  for (const kind& k : kinds) {
    // Either the letter or the name is enough, and the kinds are tried in table order. Letter P
    // with the name IEPostingCodeMapping therefore becomes kind C, whose name matches before P is
    // reached.
    if (entry[0] != k.letter && name != k.name) continue;
    // The entry is rewritten in full, so the caller must own 33 bytes: the letter, one zero byte,
    // the name and its terminator. An entry that matches no kind is left unchanged.
    std::memset(entry, 0, 33);
    entry[0] = k.letter;
    std::snprintf(entry + 2, 31, "%s", k.name);
    return true;
  }
  return false;
}

bool ie_mapping_kind_valid(const char* text) {
  // The text is read to its end, at most an entry's length: a kind letter
  // alone, or an entry written out as text (letter, one character, name).
  char entry[33] = {};
  // The look-up rewrites its argument and needs all 33 bytes, so it gets a zeroed copy and the
  // caller's text stays as it is.
  std::memcpy(entry, text, strnlen(text, sizeof entry));
  return ie_mapping_kind_lookup(entry);
}

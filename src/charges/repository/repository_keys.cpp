// Keys of the charge repository: the three key builders, the sequence text,
// the matchers of each key and the extractors of single key fields.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "src/charges/charge_rows.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/scheme_rows.h"
#include "src/datafile/access/row_locks.h"

namespace {

// With the active flag these add up to 54, which with the NUL fills repos_key1 exactly. The
// builders, matchers and extractors all rest on them, and the stored rows have the same layout.
constexpr int repository_keys_class_width = 4, qualifier_width = 5, repository_keys_entity_width = 40, sequence_width = 4;
// Together 22 characters, the length of repos_key2 without its NUL.
constexpr int year_width = 4, period_width = 2, scheme_width = 4, rule_width = 4, repository_keys_code_width = 8;
constexpr int rate_code_width = 12;

// Either form lets a caller leave the flag open; 'Y' and 'N' are compared as they stand.
bool any_active(int active) { return active == 0 || active == ' '; }

// True when the field of the text equals the argument padded to the width;
// an empty argument matches anything.
bool field_matches(const char* text, int offset, int width, const char* argument) {
  if (!argument || !argument[0]) return true;
  // Has to hold the widest field, the 40-character entity key, and its NUL.
  char wanted[64];
  // Padding makes this a comparison of the whole field, not of a beginning: "DIS" becomes "DIS "
  // and does not match "DISC". A longer argument is cut, so "DISCX" does match.
  std::snprintf(wanted, sizeof wanted, "%-*.*s", width, width, argument);
  return std::strncmp(text + offset, wanted, static_cast<std::size_t>(width)) == 0;
}

// One table's position of a key field; an extractor lists one for each kind of text it accepts.
struct Place {
  int table;
  int position;  // from 1
  int length;
};

// The field at the place the table number gives, into the buffer; an
// unknown number is reported with the extractor's name and gives "".
const char* extract(const char* name, const char* text, int table, std::initializer_list<Place> places,
                    char* buffer) {
  for (const Place& place : places) {
    if (place.table != table) continue;
    // The buffer must hold the field's length and a NUL. Blanks that pad the field are kept, so a
    // two-character charge code comes back with six blanks behind it.
    std::snprintf(buffer, static_cast<std::size_t>(place.length) + 1, "%.*s", place.length,
                  text + place.position - 1);
    return buffer;
  }
  FileNotDefined(name, table, buffer);
  return buffer;
}

}  // namespace

const char* CGRepKey(int active, const char* charge_class, const char* qualifier, const char* entity_key,
                     const char* sequence) {
  static char key[sizeof(cgrepos_rec::repos_key1)];
  // The sequence is the only part aligned to the right: "7" becomes three blanks and "7", so
  // callers pass the zero-filled text of CGRepSequenceText. The flag is written as it is, and a 0
  // would put a NUL first and make the key read as empty.
  std::snprintf(key, sizeof key, "%c%-*.*s%-*.*s%-*.*s%*.*s", active, repository_keys_class_width, repository_keys_class_width, charge_class,
                qualifier_width, qualifier_width, qualifier, repository_keys_entity_width, repository_keys_entity_width, entity_key,
                sequence_width, sequence_width, sequence);
  return key;
}

const char* CGRepPeriodKey(const char* year, const char* period, const char* scheme, const char* rule,
                           const char* charge_code) {
  static char key[sizeof(cgrepos_rec::repos_key2)];
  // Year and period come first, so the key sorts by time. Parts are padded on the right with
  // blanks, not zeros: period "5" becomes "5 " and not "05".
  std::snprintf(key, sizeof key, "%-4.4s%-2.2s%-*.*s%-*.*s%-*.*s", year, period, scheme_width, scheme_width,
                scheme, rule_width, rule_width, rule, repository_keys_code_width, repository_keys_code_width, charge_code);
  return key;
}

const char* CGEntitySchemeKey(const char* qualifier, const char* entity_key, const char* scheme) {
  static char key[sizeof(cgrepos_rec::repos_key3)];
  // The parts fill 5, 40 and 4 characters, so the scheme always starts at byte 45, where the
  // matcher and the extractor look for it.
  std::snprintf(key, sizeof key, "%-*.*s%-*.*s%-*.*s", qualifier_width, qualifier_width, qualifier,
                repository_keys_entity_width, repository_keys_entity_width, entity_key, scheme_width, scheme_width, scheme);
  return key;
}

const char* CGRepSequenceText(int number) {
  static char text[sequence_width + 1];
  char digits[16];
  // The width is only a minimum, which is why a second step cuts the text: 7 gives "0007", but
  // 10000 has five digits. Once cut it would equal the text of 1000, so numbers must stay within
  // cg_repos_last_sequence.
  std::snprintf(digits, sizeof digits, "%0*d", sequence_width, number);
  std::snprintf(text, sizeof text, "%.*s", sequence_width, digits);
  return text;
}

int CGRepMatch(int active, const char* charge_class, const char* qualifier, const char* entity_key,
               const char* row) {
  // The flag is one byte and is compared directly; an open flag skips the test. The sequence is
  // not compared at all, so every row of a prefix matches.
  if (!any_active(active) && row[0] != active) return -1;
  // Offsets count from 0 and add up the widths before each field: 1 for the flag, 5 after the
  // class, 10 after the qualifier.
  const bool match = field_matches(row, 1, repository_keys_class_width, charge_class) &&
                     field_matches(row, 5, qualifier_width, qualifier) &&
                     field_matches(row, 10, repository_keys_entity_width, entity_key);
  return match ? 0 : -1;
}

int CGRepMatchPeriod(const char* year, const char* period, const char* scheme, const char* rule,
                     const char* charge_code, const char* key2_text) {
  // The text must start at key 2, not at the row. The offsets are running sums of the widths: 4, 4
  // + 2 = 6, 6 + 4 = 10 and 10 + 4 = 14.
  const bool match = field_matches(key2_text, 0, year_width, year) &&
                     field_matches(key2_text, 4, period_width, period) &&
                     field_matches(key2_text, 6, scheme_width, scheme) &&
                     field_matches(key2_text, 10, rule_width, rule) &&
                     field_matches(key2_text, 14, repository_keys_code_width, charge_code);
  return match ? 0 : -1;
}

int CGRepMatchEntityScheme(const char* qualifier, const char* entity_key, const char* scheme,
                           const char* key3_text) {
  // The text must start at key 3; the scheme stands at 5 + 40 = 45.
  const bool match = field_matches(key3_text, 0, qualifier_width, qualifier) &&
                     field_matches(key3_text, 5, repository_keys_entity_width, entity_key) &&
                     field_matches(key3_text, 45, scheme_width, scheme);
  return match ? 0 : -1;
}

char CGExtractActive(const char* text, int table) {
  static char buffer[2];
  // Returns the character itself, so unlike the other extractors its result outlives the next
  // call.
  return extract("CGExtractActive", text, table, {{cgrepos_file, 1, 1}}, buffer)[0];
}

const char* CGExtractChargeClass(const char* text, int table) {
  // Each extractor has a static buffer of its own: results of different extractors can be used
  // side by side, but a second call of the same one overwrites the first.
  static char buffer[repository_keys_class_width + 1];
  return extract("CGExtractChargeClass", text, table, {{cgrepos_file, 2, repository_keys_class_width}}, buffer);
}

const char* CGExtractEntityQualifier(const char* text, int table) {
  static char buffer[qualifier_width + 1];
  // In a whole row the qualifier follows the flag and class, at position 6; in an entity-scheme
  // text it comes first.
  return extract("CGExtractEntityQualifier", text, table,
                 {{cgrepos_file, 6, qualifier_width}, {-1, 1, qualifier_width}}, buffer);
}

const char* CGExtractEntityKey(const char* text, int table) {
  static char buffer[repository_keys_entity_width + 1];
  return extract("CGExtractEntityKey", text, table, {{cgrepos_file, 11, repository_keys_entity_width}, {-1, 6, repository_keys_entity_width}},
                 buffer);
}

const char* CGExtractRepSequence(const char* text, int table) {
  static char buffer[sequence_width + 1];
  // Position 51 is the first one after the 50-character prefix.
  return extract("CGExtractRepSequence", text, table, {{cgrepos_file, 51, sequence_width}}, buffer);
}

const char* CGExtractYear(const char* text, int table) {
  static char buffer[year_width + 1];
  // The table number is that of the repository, yet the position counts from key 2, so a caller
  // passes repos_key2 and not the row. The same holds for the period, rule and charge code.
  return extract("CGExtractYear", text, table, {{cgrepos_file, 1, year_width}}, buffer);
}

const char* CGExtractPeriod(const char* text, int table) {
  static char buffer[period_width + 1];
  return extract("CGExtractPeriod", text, table, {{cgrepos_file, 5, period_width}}, buffer);
}

const char* CGExtractChargeScheme(const char* text, int table) {
  static char buffer[scheme_width + 1];
  // Position 7 follows year and period in key 2; position 46 follows qualifier and entity key in
  // key 3. The table number has to fit the text passed, as nothing here can tell the two apart.
  return extract("CGExtractChargeScheme", text, table, {{cgrepos_file, 7, scheme_width}, {-1, 46, scheme_width}},
                 buffer);
}

const char* CGExtractSchemeRule(const char* text, int table) {
  static char buffer[rule_width + 1];
  return extract("CGExtractSchemeRule", text, table, {{cgrepos_file, 11, rule_width}}, buffer);
}

const char* CGExtractSchemeCode(const char* text, int table) {
  static char buffer[scheme_width + 1];
  return extract("CGExtractSchemeCode", text, table, {{cgsrule_file, 1, scheme_width}}, buffer);
}

const char* CGExtractRateCode(const char* text, int table) {
  static char buffer[rate_code_width + 1];
  return extract("CGExtractRateCode", text, table, {{cgratdet_file, 1, rate_code_width}}, buffer);
}

const char* CGExtractSequence(const char* text, int table) {
  static char buffer[sequence_width + 1];
  // In both detail tables the sequence comes right after the code, so it starts at position 9
  // behind an 8-character charge code and at 13 behind a 12-character rate code.
  return extract("CGExtractSequence", text, table,
                 {{cgchgdet_file, repository_keys_code_width + 1, sequence_width}, {cgratdet_file, rate_code_width + 1, sequence_width}},
                 buffer);
}

const char* CGExtractChargeCode(const char* text, int table) {
  static char buffer[repository_keys_code_width + 1];
  // In key 2 the code follows 4 + 2 + 4 + 4 = 14 characters; a charge code detail row begins with
  // it.
  return extract("CGExtractChargeCode", text, table, {{cgrepos_file, 15, repository_keys_code_width}, {cgchgdet_file, 1, repository_keys_code_width}},
                 buffer);
}

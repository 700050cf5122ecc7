// Reading the charge repository table by each of its three keys, and the
// next free sequence number of a key prefix.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/repository/charge_repository.h"
#include "src/datafile/access/row_access.h"

namespace {

// The next row by the key on the instance into next: true when read; a
// failed table is reported.
bool read_next(int instance, int key_no, char* key, cgrepos_rec* next) {
  if (FileRead(cgrepos_file, instance, "N", key_no, key, 0, next, 0)) return true;
  if (cg_read_failed()) cg_report_failed_read(cgrepos_file);
  return false;
}

// Positions on the key; an existing row of exactly that key is stepped back
// over, so that the next read returns it (at the table's first row there is
// none to step back to). False when the table failed (reported).
bool position_before(int instance, int key_no, const char* key_text) {
  char key[121] = {};
  std::strncpy(key, key_text, sizeof key - 1);
  const bool found = FileFindKey(cgrepos_file, instance, "D", key_no, key);
  if ((found || !cg_read_failed()) &&
      (!found || FileFindKey(cgrepos_file, instance, "P", key_no, key) || !cg_read_failed()))
    return true;
  cg_report_failed_read(cgrepos_file);
  return false;
}

}  // namespace

int CGRepReadNext(int instance, int active, const char* charge_class, const char* qualifier,
                  const char* entity_key, cgrepos_rec* row, int* first) {
  char key[121] = {};
  if (*first) {
    std::strncpy(key, CGRepKey(active, charge_class, qualifier, entity_key, ""), sizeof key - 1);
    if (!FileFindKey(cgrepos_file, instance, "D", 1, key) && cg_read_failed()) {
      cg_report_failed_read(cgrepos_file);
      return 0;
    }
    *first = 0;
  }
  cgrepos_rec next;
  if (!read_next(instance, 1, key, &next) ||
      CGRepMatch(active, charge_class, qualifier, entity_key, next.repos_key1) != 0) {
    *first = 1;
    return 0;
  }
  *row = next;
  return 1;
}

int CGRepReadNextByPeriod(int instance, const char* year, const char* period, const char* scheme,
                          const char* rule, const char* charge_code, cgrepos_rec* row, int* first) {
  if (*first) {
    if (!position_before(instance, 2, CGRepPeriodKey(year, period, scheme, rule, charge_code))) return 0;
    *first = 0;
  }
  char key[121] = {};
  cgrepos_rec next;
  if (!read_next(instance, 2, key, &next) ||
      CGRepMatchPeriod(year, period, scheme, rule, charge_code, next.repos_key2) != 0) {
    *first = 1;
    return 0;
  }
  *row = next;
  return 1;
}

int CGRepReadNextByEntityScheme(int instance, const char* qualifier, const char* entity_key,
                                const char* scheme, cgrepos_rec* row, int* first) {
  if (*first) {
    if (!position_before(instance, 3, CGEntitySchemeKey(qualifier, entity_key, scheme))) return 0;
    *first = 0;
  }
  char key[121] = {};
  cgrepos_rec next;
  if (!read_next(instance, 3, key, &next) ||
      CGRepMatchEntityScheme(qualifier, entity_key, scheme, next.repos_key3) != 0) {
    *first = 1;
    return 0;
  }
  *row = next;
  return 1;
}

int CGRepReadNextByPrefix(int instance, const char* prefix, cgrepos_rec* row, int* first) {
  char key[121] = {};
  if (*first) {
    if (!position_before(instance, 1, prefix)) return 0;
    *first = 0;
  }
  cgrepos_rec next;
  if (!read_next(instance, 1, key, &next) || std::strncmp(next.repos_key1, prefix, std::strlen(prefix)) != 0) {
    *first = 1;
    return 0;
  }
  *row = next;
  return 1;
}

int CGRepNextSequence(const char* text, int instance) {
  const std::string prefix(text, cg_repos_prefix_length);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s%s", prefix.c_str(), HighChar(4));
  // Positioned after the prefix's last sequence.
  if (!FileFindKey(cgrepos_file, instance, "D", 1, key) && cg_read_failed()) {
    cg_report_failed_read(cgrepos_file);
    return -1;
  }
  int highest = 0;
  cgrepos_rec last;
  if (FileRead(cgrepos_file, instance, "P", 1, key, 0, &last, 0)) {
    if (std::memcmp(last.repos_key1, prefix.data(), cg_repos_prefix_length) == 0)
      highest = std::atoi(CGExtractRepSequence(last.repos_key1, cgrepos_file));
  } else if (cg_read_failed()) {
    cg_report_failed_read(cgrepos_file);
    return -1;
  }
  const int candidate = highest + 1;
  // A fifth digit would be cut off: 10000 would be stored as 1000.
  if (candidate > cg_repos_last_sequence) return -1;
  std::snprintf(key, sizeof key, "%s%s", prefix.c_str(), CGRepSequenceText(candidate));
  return FileFindKey(cgrepos_file, instance, "D", 1, key) ? -1 : candidate;
}

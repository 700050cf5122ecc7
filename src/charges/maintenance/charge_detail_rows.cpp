// The rows below a charge code as the charge translations build them.
#include "src/charges/maintenance/charge_detail_rows.h"

#include <cstdio>

#include "src/charges/maintenance/schemes/scheme_row_writes.h"
#include "src/charges/scheme_rows.h"

// Builds the rows below a charge code, and writes or removes them by key prefix. The code padded
// to 8 characters and a four-digit sequence make a 12-character key such as "ABC     0001", which
// a detail also uses as its rate code and base calculation id. Because these keys begin with the
// padded code, charge_rows_remove can clear the tables by that prefix. Sequences wrap at 10000,
// which gives "0000", so keys are distinct only for 1 to 9999.
std::string sequence_of(int n) {
  char text[12];
  std::snprintf(text, sizeof text, "%04d", n % 10000);
  return text;
}

std::string detail_key(const std::string& charge_code, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%-8.8s", charge_code.c_str());
  return text + sequence_of(n);
}

cgchgdet_rec detail_row(const std::string& charge_code, int n) {
  cgchgdet_rec row{};
  const std::string key = detail_key(charge_code, n);
  cg_set_row_key(&row, key);
  // std::string::copy adds no NUL; the zeroed row supplies it.
  key.copy(row.rate_code, 12);
  key.copy(row.base_calculation_id, 12);
  return row;
}

cgratcod_rec rate_row(const std::string& rate_code, const std::string& qualifier) {
  cgratcod_rec row{};
  rate_code.copy(row.rate_code, 12);
  qualifier.copy(row.rate_qualifier, sizeof row.rate_qualifier - 1);
  return row;
}

cgratdet_rec rate_line_row(const std::string& rate_code, int n, const std::string& value) {
  cgratdet_rec row{};
  // The rate code must already have its 12 characters, as detail_key makes it: substr cuts a
  // longer one but does not pad a shorter one, which would shift the sequence.
  cg_set_row_key(&row, rate_code.substr(0, 12) + sequence_of(n));
  value.copy(row.rate_value, sizeof row.rate_value - 1);
  return row;
}

cgbascal_rec base_row(const std::string& id, const std::string& qualifier) {
  cgbascal_rec row{};
  id.copy(row.base_calculation_id, 12);
  qualifier.copy(row.base_qualifier, sizeof row.base_qualifier - 1);
  return row;
}

bool formula_write(const std::string& base_id, const std::vector<std::string>& lines,
                   const std::string& free_quantity) {
  char id[24];
  std::snprintf(id, sizeof id, "%-20.20s", base_id.c_str());
  // The old lines go first; otherwise replacing three lines with two would leave "0003" behind.
  if (cg_rows_remove_with_prefix(cgbasseq_file, id) < 0) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    cgbasseq_rec row{};
    cg_set_row_key(&row, id + sequence_of(static_cast<int>(i) + 1));
    lines[i].copy(row.formula, sizeof row.formula - 1);
    if (i == 0) free_quantity.copy(row.free_quantity, 7);
    if (!cg_row_put(cgbasseq_file, &row)) return false;
  }
  return true;
}

bool criteria_write(const char* kind, const std::string& id, const std::vector<std::string>& lines) {
  char key[20];
  std::snprintf(key, sizeof key, "%-1.1s%-16.16s", kind, id.c_str());
  // Unlike formula_write, nothing is removed beforehand, so older lines numbered above the new
  // ones stay unless the caller has cleared them.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    cgcrit_rec row{};
    cg_set_row_key(&row, key + sequence_of(static_cast<int>(i) + 1));
    lines[i].copy(row.text, sizeof row.text - 1);
    if (!cg_row_put(cgcrit_file, &row)) return false;
  }
  return true;
}

bool charge_rows_remove(const std::string& charge_code) {
  char code[12];
  // Padding keeps the prefix of charge "AB" from also matching the rows of "ABC".
  std::snprintf(code, sizeof code, "%-8.8s", charge_code.c_str());
  for (const int file : {cgchgdet_file, cgratcod_file, cgratdet_file, cgbascal_file, cgbasseq_file})
    if (cg_rows_remove_with_prefix(file, code) < 0) return false;
  // Rate-line criteria carry the kind "R" ahead of the code, so they need a prefix of their own.
  return cg_rows_remove_with_prefix(cgcrit_file, std::string("R") + code) >= 0;
}

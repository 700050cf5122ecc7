// The order-scheme rows of opheadsc.m that the apportionment reads and the
// threshold calculation writes: "%-4.4s%-14.14s00001" of scheme and line,
// with the line value when written.
#include "src/charges/apportion/apportion_support.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_support.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/discounts/charges/section_charge_rows.h"

namespace {

constexpr int by_scheme_line = 1;
constexpr int by_scheme_order = 2;
constexpr int read_instance = 1;
constexpr int write_instance = 2;

std::string row_key(const char* scheme, const char* line_key) {
  char key[offsetof(opheadsc_rec, key_end) + 1];
  std::snprintf(key, sizeof key, "%-4.4s%-14.14s00001", scheme, line_key);
  return key;
}

// Reads the first row whose key begins with the text: true when there is one.
bool first_row_from(int key_no, const std::string& text) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", text.c_str());
  opheadsc_rec row{};
  if (FileRead(opheadsc_file, read_instance, "D", key_no, key, 0, &row, 0)) return true;
  if (!cg_read_failed() && FileRead(opheadsc_file, read_instance, "N", key_no, key, 0, &row, 0))
    return std::strncmp(reinterpret_cast<const char*>(&row), text.c_str(), text.size()) == 0;
  if (cg_read_failed()) cg_report_failed_read(opheadsc_file);
  return false;
}

}  // namespace

bool cg_scheme_has_lines(const char* scheme) {
  char prefix[5];
  std::snprintf(prefix, sizeof prefix, "%-4.4s", scheme);
  return first_row_from(by_scheme_order, prefix);
}

bool cg_scheme_line_exists(const char* scheme, const char* line_key) {
  return first_row_from(by_scheme_line, row_key(scheme, line_key).substr(0, 18));
}

void cg_record_scheme_line(const char* scheme, const opdet_rec& line) {
  opheadsc_rec row{};
  std::memcpy(&row, row_key(scheme, line.order_no).c_str(), offsetof(opheadsc_rec, key_end));
  row.line_value = line.value;
  if (FileWrite(opheadsc_file, write_instance, &row, 0)) return;
  const int status = *Geterrcode();
  if (status == dbstatus::duplicate) return;
  const std::string code = std::to_string(status);
  CGReportError(cg_message("cg_table_not_written", {FileName(opheadsc_file), code.c_str()}).c_str());
  // The apportionment gives a line without its row no share of the scheme.
  document_failed("the scheme lines of order " + trimmed_right(std::string(line.order_no, sizeof line.order_no)) +
                  " could not be stored");
  *Geterrcode() = status;
}

// A company database with the audit trail's tables in "au", audit-control
// rows, and readers of what the audit hook wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/audit/audit_control.h"
#include "src/datafile/tests/company_fixture.h"

namespace audit_fixture {

// Creates the audit tables the tests use, with the control rows given.
inline void build(fixture::Company& company, const char* au_on,
                  const std::vector<AuditControlRow>& controls) {
  company.build({{"AU_ON", au_on}, {"AUFILESDD", "au"}});
  std::filesystem::create_directories(company.dir() + "/au");
  for (const char* name : {"ce_audit_control", "ce_audit_event", "ce_audit_key1",
                           "ce_audit_val_few", "ce_audit_val_many", "ce_audit_val_common",
                           "ce_audit_val_other", "ce_audit_special"}) {
    const auto* definition = dictionary::registered(name);
    ASSERT_NE(definition, nullptr) << name;
    ASSERT_GE(dictionary::create_table(name, (company.dir() + "/au/" + definition->file).c_str()), 0);
  }
  const int handle = dbi_open((company.dir() + "/au/ceauctl.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  for (const AuditControlRow& row : controls) ASSERT_GE(dbi_write(handle, &row, 65, 0), 0);
  dbi_close(handle, 0);
}

// A control row: levels for add, change, delete, clear ("ECEN" ...).
inline AuditControlRow control(const std::string& table, const char* column, const char* levels,
                               const char* notes = "   ") {
  AuditControlRow row{};
  AuditControlKey(row.key, table.c_str(), column);
  for (int slot = 0; slot < 4; ++slot) {
    row.level[slot][0] = levels[slot];
    std::memcpy(row.notes[slot], notes, 4);
  }
  return row;
}

// Every stored row of a table file, in key order.
inline std::vector<std::string> rows_at(const std::string& path, int length) {
  std::vector<std::string> rows;
  const int handle = dbi_open(path.c_str(), 0, 0, 0);
  if (handle < 0) return rows;
  std::vector<char> row(static_cast<std::size_t>(length));
  for (int mode = 4; dbi_read(handle, mode, nullptr, 1, 0, row.data(), length) >= 0; mode = 2)
    rows.emplace_back(row.data(), row.size());
  dbi_close(handle, 0);
  return rows;
}

// Every stored row of an audit table, in key order.
inline std::vector<std::string> rows_of(fixture::Company& company, const char* file, int length) {
  return rows_at(company.dir() + "/au/" + file, length);
}

}  // namespace audit_fixture

// For audit tests: fixture text of a company whose audit trail lies in "au/"
// (auditing on), with the audit tables created empty, and its control rows.
#pragma once

#include <cstdio>
#include <string>

namespace audit_test {

// System keys and empty audit tables; control rows and other tables follow.
inline std::string audit_tables() {
  return "system AU_ON \"YES\"\nsystem AUFILESDD \"au/\"\n"
         "table ceaueve.m\ntable ceaukon.m\ntable ceauktw.m\ntable ceauvf.m\ntable ceauvm.m\n"
         "table ceauvc.m\ntable ceauvo.m\ntable ceaunot.m\ntable ceaucts.m\n";
}

// A control row of "ceauctl.m": table, column ("ALL"), the levels of add,
// change, delete and clear ("ECNN").
inline std::string control_row(const char* table, const char* column, const char* levels) {
  char text[300];
  std::snprintf(text, sizeof text, "row\naudit_key \"%-20.20s%s\"\n41 \"%c\"\n43 \"%c\"\n45 \"%c\"\n47 \"%c\"\n", table,
                column, levels[0], levels[1], levels[2], levels[3]);
  return text;
}

}  // namespace audit_test

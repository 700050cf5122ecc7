// For tests: projects, expense and revenue codes, integration groups, their
// mapping to nominal codes and the period calendar that the project posting
// check reads (the tables need "PRFILESDD", "NLFILESDD" and "CEFILESDD").
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

namespace project_fixture {

// Calendar FIN: monthly periods of 2025 from January.
inline std::string calendar() {
  std::string rows = "table cecaldr.m\n";
  for (int month = 1; month <= 12; ++month) {
    char row[160];
    std::snprintf(row, sizeof row, "row\ncalendar \"FIN       2025%02d\"\ncalendar2 \"FIN       2025%02d01\"\n", month,
                  month);
    rows += row;
  }
  return rows;
}

// Projects (the rows of prpj.m) and the codes listed for them (prvt.m).
struct Projects {
  std::string projects = "table prpj.m\n";
  std::string listed = "table prvt.m\n";
  // A project with its posting status, integration codes (at 227, 232 ...)
  // and further fields; listed for E1-01 unless unlisted.
  Projects& add(const char* code, const char* status, std::initializer_list<const char*> codes,
                const std::string& more = "", bool list = true) {
    projects += std::string("row\ncode \"") + code + "\"\nstatus \"" + status + "\"\n";
    int at = 227;
    for (const char* integration : codes) {
      projects += std::to_string(at) + " \"" + integration + "\"\n";
      at += 5;
    }
    projects += more;
    if (list) {
      char key[64];
      std::snprintf(key, sizeof key, "%-20.20s2E1-01", code);
      listed += std::string("row\nkey \"") + key + "\"\n";
    }
    return *this;
  }
  std::string text() const { return projects + listed; }
};

inline const std::string posting_fixture = std::string(R"(
system PRPERIOD "2503"
system IE_INSTAL "NO"
system FINPERCAL "FIN"
system PRPOSTMISS "SKIP"
system NLCODESTR "3-2-4"
table prer.m
row
code "E1-01"
group "G1"
exp_rev_ind "E"
row
code "E1"
exp_rev_ind "E"
# I1 and I3 post to their first mask as it stands (no indicators).
table prig.m
row
code "I1"
masks "111-11-1111"
row
code "I3"
masks "300-00-0001"
# I2: step 1 from the project code (attribute 2), step 2 from the code (attribute 8).
row
code "I2"
48 "1"
60 "2"
masks "XXX--------"
93 "----XX-XXXX"
table prid.m
row
key "I2  1P1"
mapped "500"
row
key "I2  1P2"
mapped "500"
row
key "I2  1P9"
mapped "500"
row
key "I2  1PC"
mapped "500"
row
key "I2  2E1-01"
mapped "10-0001"
table nlmast.m
row
code "500-10-0001"
account_ind "A"
row
code "300-00-0001"
suspended "Y"
)") + calendar() +
                                    Projects()
                                        .add("P1", "P", {"I1", "I2"}, "warn_on_code \"2\"\n")
                                        .add("P2", "o", {"I2"}, "", false)
                                        .add("P3", "P", {"I1"})
                                        .add("P4", "P", {})
                                        .add("P5", "S", {"I2"})
                                        .add("P6", "X", {"I2"})
                                        .add("P7", "P", {"I2"}, "first_period \"2504\"\n")
                                        .add("P8", "P", {"I9"})
                                        .add("P9", "P", {"I2"}, "pl_balance \"B\"\n")
                                        .add("PA", "O", {"I3"})
                                        .add("PB", "P", {"I2"}, "", false)
                                        .add("PC", "P", {"I2", "I1"}, "warn_on_code \"2\"\n")
                                        .text();


}  // namespace project_fixture

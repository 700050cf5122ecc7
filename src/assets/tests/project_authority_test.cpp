// The current user's authority on a project: the user's rows on the project
// and its parents come first and stop at a row 0; without them the
// project's own rows; without those the user's groups.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/dbi.h"
#include "platform/core/dictionary.h"
#include "platform/core/user.h"
#include "src/assets/project_authority.h"
#include "src/common/project_browse.h"
#include "src/datafile/file_open.h"
#include "src/datafile/tests/company_fixture.h"

namespace {

class Authorities {
 public:
  Authorities(const char* test, const char* pr_auth) : company_(test) {
    company_.build({{"PRFILESDD", "pr"}, {"PR_AUTH", pr_auth}});
    std::filesystem::create_directories(company_.dir() + "/pr");
    for (const char* table : {"prpj", "pruspa", "prpja", "prusg", "prgpa"})
      EXPECT_GE(dictionary::create_table(table, path(table).c_str()), 0) << table;
    user_ = ch_getuser();
    user_.resize(8, ' ');
  }
  ~Authorities() { FileCloseAll(); }

  void project(const char* code, const char* parent) {
    prpj_rec row{};
    std::snprintf(row.code, sizeof row.code, "%-20.20s", code);
    std::snprintf(row.parent, sizeof row.parent, "%-20.20s%-20.20s", parent, code);
    put("prpj", &row, sizeof row);
  }
  // A row of key text only: "%s%-20.20s%10d" and the like.
  void key_row(const char* table, const std::string& key) { put(table, key.c_str(), static_cast<int>(key.size())); }
  std::string user_part() const { return user_; }
  static std::string padded(const char* text, std::size_t width) {
    std::string value(text);
    value.resize(width, ' ');
    return value;
  }
  static std::string value(int authority) {
    char text[11];
    std::snprintf(text, sizeof text, "%10d", authority);
    return text;
  }

 private:
  std::string path(const char* table) const { return company_.dir() + "/pr/" + table + ".m"; }
  void put(const char* table, const void* row, int length) {
    const int handle = dbi_open(path(table).c_str(), 1, 0, 0);
    ASSERT_GE(handle, 0);
    ASSERT_GE(dbi_write(handle, row, length, 0), 0);
    dbi_close(handle, 0);
  }

  fixture::Company company_;
  std::string user_;
};

TEST(ProjectAuthority, UserRowsThenTheProjectsThenTheGroups) {
  Authorities a("authority_passes", "YES");
  a.project("PARENT", "");
  a.project("CHILD", "PARENT");
  a.project("STOP", "PARENT");
  a.project("OWN", "");
  a.project("KID", "OWN");
  const std::string user = a.user_part();
  a.key_row("pruspa", user + Authorities::padded("PARENT", 20) + Authorities::value(2));
  a.key_row("pruspa", user + Authorities::padded("CHILD", 20) + Authorities::value(8));
  a.key_row("pruspa", user + Authorities::padded("STOP", 20) + Authorities::value(0));
  a.key_row("pruspa", user + Authorities::padded("STOP", 20) + Authorities::value(8));
  a.key_row("prpja", Authorities::padded("CHILD", 20) + Authorities::value(64));
  a.key_row("prpja", Authorities::padded("OWN", 20) + Authorities::value(4));
  a.key_row("prusg", user + Authorities::padded("G1", 10));
  a.key_row("prusg", user + Authorities::padded("G2", 10));
  a.key_row("prgpa", Authorities::padded("G1", 10) + Authorities::value(2));
  a.key_row("prgpa", Authorities::padded("G2", 10) + Authorities::value(8));
  struct Case {
    const char* project;
    std::int32_t flags;
  } cases[] = {
      {"CHILD", 10},  // the child's 8 and the parent's 2; the project's own rows do not count
      {"STOP", 8},    // a row 0 ends the walk before the parent
      {"OWN", 4},     // no user rows: the project's own
      {"KID", 10},    // neither: the groups; the parent's project rows are not read
      {"", 10},       // no project: the groups
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    load_project_authority(c.project);
    EXPECT_EQ(project_authority_flags, c.flags);
  }
}

TEST(ProjectAuthority, WithoutProjectAuthoritiesEveryRightIsGiven) {
  Authorities a("authority_off", "NO");
  load_project_authority("CHILD");
  EXPECT_EQ(project_authority_flags, 0x7fffffff);
  EXPECT_TRUE(project_authority_flags & kReserveStockAuthority);
}

}  // namespace

// The table directory's data: counts by directory, flags and telling rows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "src/datafile/directory/filedef.h"

namespace {

// Pins the contents of the filedef table, so a changed, added or dropped row shows up as a wrong
// count or set. The helper gathers the file numbers of rows that pass a test, and the tests
// compare such sets with the expected ones or look up members. Other tests read chosen rows
// directly, using the file number as the index. The last test looks at the separate run state
// instead of the fixed data.
std::set<int> files_where(bool (*test)(const FileDef&)) {
  std::set<int> found;
  for (const FileDef& entry : filedef)
    if (test(entry)) found.insert(entry.file_no);
  return found;
}

}  // namespace

TEST(FiledefData, TablesPerDirectoryKey) {
  // These counts add up to 1214, the same as the per_company total below. A new table with a key
  // directory changes its count here and, if it is per company, that total too.
  const std::map<std::string, int> expected = {
      {"POFILESDD", 120}, {"STFILESDD", 114}, {"CEFILESDD", 100}, {"OPFILESDD", 98},
      {"SLFILESDD", 84},  {"PRFILESDD", 75},  {"PLFILESDD", 58},  {"NLFILESDD", 55},
      {"RBFILESDD", 54},  {"WSFILESDD", 44},  {"PYFILESDD", 43},  {"RLFILESDD", 42},
      {"SBFILESDD", 39},  {"CBFILESDD", 28},  {"BMFILESDD", 25},  {"CMFILESDD", 22},
      {"WPFILESDD", 22},  {"IEFILESDD", 19},  {"AUFILESDD", 17},  {"SCFILESDD", 15},
      {"BUFILESDD", 13},  {"MRFILESDD", 13},  {"OUFILESDD", 13},  {"FAFILESDD", 12},
      {"PBFILESDD", 11},  {"SOFILESDD", 11},  {"PDFILESDD", 8},   {"BCFILESDD", 7},
      {"GCFILESDD", 6},   {"JCFILESDD", 5},   {"BAFILESDD", 4},   {"CKFILESDD", 4},
      {"SIFILESDD", 4},   {"TLFILESDD", 4},   {"ISFILESDD", 3},   {"MAFILESDD", 3},
      {"SEFILESDD", 3},   {"WPCONTRLDD", 3},  {"GLOBALDD", 2},    {"NFFILESDD", 2},
      {"PGFILESDD", 2},   {"RCFILESDD", 2},   {"RWFILESDD", 2},   {"CECONVDIR", 1},
      {"VLFILESDD", 1},   {"WSCPDD", 1}};
  std::map<std::string, int> counted;
  int per_company = 0;
  for (const FileDef& entry : filedef) {
    // Rows placed in another way are left out here; the next test names the master rows and row 0.
    if (entry.dir != FileDir::key) continue;
    ++counted[entry.key_dir];
    per_company += entry.per_company;
  }
  EXPECT_EQ(counted, expected);
  EXPECT_EQ(counted.size(), 46u);
  EXPECT_EQ(per_company, 1214);
}

TEST(FiledefData, TablesOutsideCompanyDirectories) {
  EXPECT_EQ(files_where([](const FileDef& e) { return e.dir == FileDir::master; }),
            (std::set<int>{25, 185, 186, 802, 1025}));
  EXPECT_EQ(files_where([](const FileDef& e) { return e.dir == FileDir::none; }),
            std::set<int>{0});
  EXPECT_STREQ(filedef[0].name, "sysdir.m");
  EXPECT_STREQ(filedef[25].name, "workdir.m");
}

TEST(FiledefData, CdTablesAndArchivePrefixes) {
  EXPECT_EQ(files_where([](const FileDef& e) { return e.cd == 1; }),
            (std::set<int>{42, 86, 203, 204, 242, 278, 312, 341, 342, 393, 407, 408, 462, 631,
                           913, 1036, 1179, 1193}));
  const std::map<int, std::string> prefixes = {
      {126, "rbag"}, {127, "rbih"}, {128, "rbiv"}, {129, "rbrh"},
      {144, "rbhg"}, {146, "rblg"}, {159, "rbip"}, {909, "rbie"}};
  std::map<int, std::string> found;
  // A null prefix means the table has none. Comparing whole maps also catches a ninth table that
  // gains a prefix.
  for (const FileDef& entry : filedef)
    if (entry.archive_prefix) found[entry.file_no] = entry.archive_prefix;
  EXPECT_EQ(found, prefixes);
}

TEST(FiledefData, NeverAuditedTables) {
  // The number 0 marks a table that is never audited. The character '0' is a different value, so
  // the rows checked for it further down must not be in this set.
  const std::set<int> never = files_where([](const FileDef& e) { return e.audit == 0; });
  EXPECT_EQ(never.size(), 235u);
  // The audit trail's own tables, the master tables but one, and the cd tables
  // but cbnlpte.m are never audited.
  for (int file : {25, 185, 186, 164, 165, 172, 173, 177, 42, 1193, 596, 597})
    EXPECT_TRUE(never.count(file)) << file;
  for (int file : {0, 802, 1025, 913, 44, 45, 339, 578, 160, 187}) {
    EXPECT_FALSE(never.count(file)) << file;
    EXPECT_EQ(filedef[file].audit, '0') << file;
  }
}

TEST(FiledefData, TellingRows) {
  struct Row { int file; const char* name; const char* key_dir; };
  // Names are not unique: prpj.m is both 339 and 596, and prpjx1.m both 578 and 597, apart only by
  // directory key. Code must tell such tables apart by file number.
  const Row rows[] = {
      {8, "stock.m", "STFILESDD"},     {18, "slcust.m", "SLFILESDD"},
      {44, "ophead.m", "OPFILESDD"},   {45, "opdet.m", "OPFILESDD"},
      {82, "cetaxop.m", "SLFILESDD"},  {339, "prpj.m", "PRFILESDD"},
      {596, "prpj.m", "GLOBALDD"},     {578, "prpjx1.m", "PRFILESDD"},
      {597, "prpjx1.m", "GLOBALDD"},   {927, "cecuraud.m", "CECONVDIR"},
      {1097, "wpfilesdd", "WPFILESDD"}, {1219, "slinvsag.m", "SLFILESDD"},
  };
  for (const Row& row : rows) {
    const FileDef& entry = filedef[row.file];
    // Confirms that the row's position equals its file number, on which every filedef[number]
    // lookup relies.
    EXPECT_EQ(entry.file_no, row.file);
    EXPECT_STREQ(entry.name, row.name) << row.file;
    EXPECT_STREQ(entry.key_dir, row.key_dir) << row.file;
    EXPECT_EQ(entry.per_company, 1) << row.file;
  }
}

TEST(FiledefData, RunStateStartsClosed) {
  for (const FileRunState& state : filedef_state) {
    // A closed handle is -1, so state that is merely zero-filled would fail here.
    for (int handle : state.handles) ASSERT_EQ(handle, -1);
    ASSERT_EQ(state.audit_row_handle, -1);
    ASSERT_EQ(state.description, nullptr);
    ASSERT_EQ(state.audit_control_count, 0);
  }
}

// The title, the version record, the library table and the build rule.
#include <gtest/gtest.h>

#include <cstring>

#include "src/cyclor/commands.h"
#include "src/cyclor/version.h"

// Pins the title text, the version record and the build number rule to exact values, so a change
// of the version constants must be repeated here. CYCLOR_Version hands out one shared record,
// whose library table is compared first by address and then entry by entry. The debug variant is
// tried on a record of the test's own, which leaves the shared one as it is.
TEST(Title, IsPackageVendorAndEditionJoinedByBlanks) {
  char buffer[TITLE_SIZE];
  EXPECT_EQ(make_title(buffer, "cyclor"), buffer);
  EXPECT_STREQ(buffer, "cyclor Vemo Arcton Version 3.0 Service Pack 8");
}

TEST(VersionRecord, IsFilledOnceAndReturnedEveryCall) {
  version_record* first = CYCLOR_Version();
  version_record* second = CYCLOR_Version();
  ASSERT_EQ(first, second);
  EXPECT_STREQ(second->code, "CYCLOR");
  EXPECT_STREQ(second->description, "Recurring Invoicing");
  EXPECT_EQ(second->major, 30);
  // From build fields 10 and 32: 10 * 1000 + 32 + 10000.
  EXPECT_EQ(second->build, 20032);
  EXPECT_STREQ(second->date, "13/11/20");
  EXPECT_EQ(static_cast<const library_version_entry*>(second->libraries), library_versions);
  EXPECT_EQ(int{second->reserved}, 0);
  EXPECT_EQ(module_record.version, &CYCLOR_Version);
  EXPECT_EQ(module_record.numbers[0], 3);
  EXPECT_EQ(module_record.numbers[1], 0);
  EXPECT_EQ(module_record.numbers[2], 0);
}

TEST(VersionRecord, ListsTheLinkedLibrariesThenAZeroPair) {
  const library_version_entry* libraries = CYCLOR_Version()->libraries;
  struct Expected { VersionRoutine version; int number; const char* code; };
  const Expected expected[] = {
      {TAX_Version, 0, "TAX"}, {PIVSCR_Version, 3, "PIVSCR"},
      {PIVEX_Version, 3, "PIVEX"}, {DEFS_Version, 3, "DEFS"}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(VersionRoutine{libraries[i].version}, expected[i].version) << i;
    EXPECT_EQ(libraries[i].number, expected[i].number) << i;
    // Calls the routine through the table, so an entry paired with another library's routine shows
    // up by its code.
    EXPECT_STREQ(libraries[i].version()->code, expected[i].code);
  }
  // The table carries no count; the null routine is what ends it.
  EXPECT_EQ(libraries[4].version, nullptr);
  EXPECT_EQ(libraries[4].number, 0);
}

TEST(VersionRecord, DebugVariantMarksTheDescription) {
  version_record record{};
  set_debug_version_record(&record, "CYCLOR", "Recurring Invoicing", library_versions);
  EXPECT_STREQ(record.description, "Recurring Invoicing DEBUG");
  EXPECT_STREQ(record.code, "CYCLOR");
  EXPECT_EQ(record.build, 20032);
}

TEST(BuildNumber, FollowsTheBuildFields) {
  struct Case { int n, m, expected; };
  // n 1 is a case of its own: the general rule would give 11032, not 10032. For n 2 and m 5 it
  // gives 2000 + 5 + 10000.
  const Case cases[] = {{0, 32, 32}, {1, 32, 10032}, {10, 32, 20032}, {2, 5, 12005}};
  for (const Case& c : cases)
    EXPECT_EQ(version_build_number(c.n, c.m), c.expected) << c.n << " " << c.m;
}

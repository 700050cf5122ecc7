// Tracked handles: buckets, current rows refreshed by reads and rewrites,
// removal on close, and the ADI_ALL switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/tests/company_fixture.h"
#include "src/datafile/access/tracked_handles.h"

using fixture::Company;

// Checks how open handles are tied to file numbers and how the current row kept for a handle
// changes. The first tests call AssociateHandle and HandleClosed directly with made-up handle
// numbers; the later ones build a company and go through FileHandle, so that reads, rewrites and
// closing act on a real table.
TEST(TrackedHandles, SharedBucketKeepsHandlesApart) {
  Company company("TrackedBuckets");
  company.build();
  // Handles 3 and 43 get one list address, so the lookups below must match the handle number
  // itself and not just the bucket.
  EXPECT_EQ(HandleListAddress(3), HandleListAddress(43));
  AssociateHandle(3, 0);
  AssociateHandle(43, 44);
  EXPECT_EQ(HandleFileNo(3), 0);
  EXPECT_EQ(HandleFileNo(43), 44);
  EXPECT_EQ(HandleFileNo(83), -1);
  EXPECT_EQ(HandleCurrentRow(83, nullptr), nullptr);
  EXPECT_EQ(HandleForeign(83), 0);
  // Removing one handle of a shared bucket must leave its neighbour's entry intact.
  HandleClosed(3);
  EXPECT_EQ(HandleFileNo(3), -1);
  EXPECT_EQ(HandleFileNo(43), 44);
  // Associated again with another table: a fresh row of that table's length.
  AssociateHandle(43, 0);
  EXPECT_EQ(HandleFileNo(43), 0);
  HandleClosed(43);
}

TEST(TrackedHandlesDeathTest, NegativeHandleAndMissingRowEndTheRun) {
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program; the
  // text is matched against the child's error output.
  EXPECT_EXIT(HandleListAddress(-1), testing::ExitedWithCode(1),
              "Invalid handle in HandleListAddress");
  // Handle 7 has no association here, hence file -1 in the message. A null caller name, as in the
  // test above, gives a null row instead of ending the run.
  EXPECT_EXIT(HandleCurrentRow(7, "FileDelete"), testing::ExitedWithCode(1),
              "FileDelete error : no current row for file -1 handle 7");
}

TEST(TrackedHandles, CurrentRowFollowsReadsAndRewritesNotWrites) {
  Company company("TrackedCurrentRow");
  company.build();
  company.add_order("A1", "FIRST");
  company.add_order("B2", "SECOND");
  const int handle = FileHandle(44, 2);
  AssociateHandle(handle, 44);
  std::vector<char> row(fixture::kOpheadLength);
  char key[121] = "A1";
  ASSERT_EQ(FileRead(44, 2, "D", 1, key, 1, row.data(), 0), 1);
  // The pointer is fetched once and reused to the end, so each later expectation also shows that
  // the row is refreshed in place.
  const char* current = HandleCurrentRow(handle, "test");
  EXPECT_STREQ(current + fixture::kOrderTextAt, "FIRST");

  std::strcpy(row.data() + fixture::kOrderTextAt, "CHANGED");
  ASSERT_EQ(FileRewrite(44, 2, row.data()), 1);
  EXPECT_STREQ(current + fixture::kOrderTextAt, "CHANGED");

  std::vector<char> fresh(fixture::kOpheadLength, '\0');
  std::strcpy(fresh.data(), "C3");
  std::strcpy(fresh.data() + fixture::kOrderTextAt, "WRITTEN");
  ASSERT_EQ(FileWrite(44, 2, fresh.data(), 0), 1);
  EXPECT_STREQ(current + fixture::kOrderTextAt, "CHANGED");

  // A failed read leaves it; positioning on a row sets it.
  char missing[121] = "ZZ";
  EXPECT_EQ(FileRead(44, 2, "D", 1, missing, 0, row.data(), 0), 0);
  EXPECT_STREQ(current + fixture::kOrderTextAt, "CHANGED");
  char find[121] = "B2";
  // No row buffer is passed, yet the tracked row moves from "CHANGED" to "SECOND".
  ASSERT_EQ(FileFindKey(44, 2, "D", 1, find), 1);
  EXPECT_STREQ(current + fixture::kOrderTextAt, "SECOND");

  // A raw read on the tracked handle goes through the same routines.
  char raw_key[121] = "C3";
  ASSERT_GE(ARead(handle, 1, raw_key, 1, 0, row.data(), fixture::kOpheadLength), 0);
  EXPECT_STREQ(current + fixture::kOrderTextAt, "WRITTEN");

  // Once the platform closes the handle, the association is gone.
  FileCloseInstance(44, 2);
  EXPECT_EQ(HandleFileNo(handle), -1);
}

TEST(TrackedHandles, ReadModeInstancesAreNotTrackedWithoutAdiAll) {
  Company company("TrackedReadMode");
  company.build();
  EXPECT_EQ(InstanceOpenMode(0), 2);
  EXPECT_EQ(InstanceOpenMode(1), 0);
  EXPECT_EQ(InstanceOpenMode(3), 0);
  EXPECT_EQ(InstanceOpenMode(2), 1);
  EXPECT_EQ(InstanceOpenMode(4), 1);
  EXPECT_EQ(HandleNeedsTracking(44, 0, 0), TrackAllHandles());
  EXPECT_EQ(HandleNeedsTracking(44, 0, 1), 1);
  const int handle = FileHandle(44, 1);
  // Instance 1 has open mode 0, so the expected file number depends on the ADI_ALL this run was
  // started with.
  EXPECT_EQ(HandleFileNo(handle), TrackAllHandles() ? 44 : -1);
  EXPECT_EQ(HandleAudited(handle), 0);
  EXPECT_EQ(SqlUpdateAllowed(handle), DBIsTablefd(handle) ? 1 : 0);
}

// ADI_ALL is read once per run: each value is tried in its own process.
TEST(TrackedHandles, AdiAllMustBeExactlyOne) {
  // "1 " and "11" show that neither a trailing blank nor a matching first character is enough.
  struct Case {
    const char* value;
    int tracks;
  } cases[] = {{"1", 1}, {"1 ", 0}, {"11", 0}, {"0", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    Company company("TrackedAdiAll");
    const int result = fixture::in_child([&] {
      if (c.value) setenv("ADI_ALL", c.value, 1);
      else unsetenv("ADI_ALL");
      company.build();
      const int handle = FileHandle(44, 1);
      // Packs two answers into one number: 11 means the switch is on and the handle tracked, 0
      // means neither, and 10 or 1 would show the two disagreeing.
      return TrackAllHandles() * 10 + (HandleFileNo(handle) == 44 ? 1 : 0);
    });
    EXPECT_EQ(result, c.tracks * 11) << (c.value ? c.value : "unset");
  }
}

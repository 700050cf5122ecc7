// The main of every test program: sets where the tests' files go, runs the
// tests, then closes the tables still open as a program's end does (the
// data file layer keeps its tables open for the whole run), so nothing a
// test left open outlives it.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/storage/dbi.h"

namespace {

constexpr const char* kMemoryFolder = "/dev/shm";
constexpr unsigned long long kMemoryRoomNeeded = 1ull << 30;

// A test makes and removes a company of its own, and the programs it runs
// with it; on a disk the files' making, syncing and removing cost more
// system time than the tests' own work. Where the machine has a roomy tmpfs
// they go there, unless whoever runs the tests chose TMPDIR.
void temporary_files_in_memory() {
  const char* chosen = std::getenv("TMPDIR");
  if (chosen && *chosen) return;
  struct statfs memory;
  if (::statfs(kMemoryFolder, &memory) != 0 || memory.f_type != TMPFS_MAGIC) return;
  if (static_cast<unsigned long long>(memory.f_bavail) * memory.f_bsize < kMemoryRoomNeeded) return;
  if (::access(kMemoryFolder, W_OK | X_OK) != 0) return;
  ::setenv("TMPDIR", kMemoryFolder, 1);
}

}  // namespace

int main(int argc, char** argv) {
  temporary_files_in_memory();
  // Test companies are built once per program and copied (tools/company_templates.h).
  ::setenv("CYCLOR_TEST_COMPANIES", CYCLOR_BINARY_DIR "/test-companies", 0);
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  dbi_close(-1, 0);
  return status;
}

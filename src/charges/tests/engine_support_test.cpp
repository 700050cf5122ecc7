// The charge engine's run-time support: tracked memory, the trace switch, the
// error level and its reports, quote stripping and typed-value copies.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/printlog.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "tools/run_company.h"
#include "src/charges/token_value.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes its allocator has handed out.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Large enough that the small blocks the library and the tracking itself take cannot blur the sums
// below, which count in whole blocks.
constexpr std::size_t block_size = 1 << 20;

std::size_t bytes_in_use() {
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer's allocator keeps no mallinfo figures: it counts its own.
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // The arena figure leaves out blocks that malloc maps straight from the system, as it usually
  // does at this size, so the mapped bytes have to be added.
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace

// Every block still recorded is freed once, whatever its address.
TEST(EngineMemory, TrackedBlocksAreFreedAtTheEnd) {
  setenv("CGMEMFREE", "Y", 1);
  CGStartMemoryTracking();
  const std::size_t before = bytes_in_use();
  void* blocks[4];
  for (void*& block : blocks) block = CGAlloc(1, block_size);
  CGFree(blocks[0]);
  blocks[1] = CGRealloc(blocks[1], 2 * block_size);
  // The first block is gone, the second has doubled and two are untouched: 0 + 2 + 1 + 1 makes
  // four blocks.
  EXPECT_GE(bytes_in_use(), before + 4 * block_size);
  CGFreeTrackedMemory();
  // Less than one block may remain, so all three must have gone, including the resized one at
  // whatever address it now has.
  EXPECT_LT(bytes_in_use(), before + block_size);
  CGFreeTrackedMemory();  // nothing is left to free
  // Allocated while tracking is on but freed after it has stopped: CGFree has to accept a block
  // whose record no longer exists.
  void* late = CGAlloc(1, 16);
  CGStopMemoryTracking();
  CGFree(late);
}

TEST(EngineMemory, WithoutTrackingNothingIsRecorded) {
  // The variable may still be set from the environment or from an earlier test in the same
  // process.
  unsetenv("CGMEMFREE");
  CGStartMemoryTracking();
  char* block = static_cast<char*>(CGAlloc(2, 8));
  // Two items of 8 bytes arrive as 16 zero bytes, so callers may rely on cleared memory.
  EXPECT_EQ(std::memcmp(block, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
  CGFreeTrackedMemory();
  block[15] = 'x';  // still the caller's
  CGFree(block);
}

// The first call settles the answer for the whole process, so the next test, which expects tracing
// to be on, needs a process of its own.
TEST(EngineSupport, TracesOnlyForY) {
  setenv("VORDACGDEBUG", "YES", 1);
  EXPECT_EQ(CGDebugOn(), 0);
  setenv("VORDACGDEBUG", "Y", 1);
  EXPECT_EQ(CGDebugOn(), 0);  // read once a run
  testing::internal::CaptureStderr();
  cg_trace("%s %d\n", "seen", 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(EngineSupport, TraceLinesGoToStandardError) {
  setenv("VORDACGDEBUG", "Y", 1);
  testing::internal::CaptureStderr();
  cg_trace("%s %d\n", "seen", 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "seen 1\n");
}

TEST(EngineSupport, OtherErrorLevelsOnlyLog) {
  fixture::RunCompany company("system CGERROR \"IGNORE\"\n", "engine_level_none");
  *Geterrcode() = -4;
  // An unrecognised word counts as level 0. The -4 set before the call must survive it, so asking
  // for the level never hides an error the caller has yet to read.
  EXPECT_EQ(CGErrorLevel(), 0);
  EXPECT_EQ(*Geterrcode(), -4);
  company.script("");
  // With the run attended, the message's absence from the screen is due to the level and not to
  // nobody being there to read it.
  set_run_attended(true);
  CGReportError("first message");
  EXPECT_NE(fixture::run_log_text().find("first message"), std::string::npos);
  EXPECT_EQ(company.capture().find("first message"), std::string::npos);
}

TEST(EngineSupport, WarningsAreLoggedAndShown) {
  fixture::RunCompany company("system CGERROR \"WARNING\"\n", "engine_level_warning");
  EXPECT_EQ(CGErrorLevel(), 1);
  // One key for each warning, as both are shown and acknowledged separately.
  company.script("<ENTER>\n<ENTER>\n");
  set_run_attended(true);
  CGReportError("first warning");
  CGReportError("second warning");
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("first warning"), std::string::npos);
  EXPECT_NE(log.find("second warning"), std::string::npos);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("first warning"), std::string::npos) << screens;
  EXPECT_NE(screens.find("second warning"), std::string::npos) << screens;
}

// Met inside a charge save's transaction, the warning is shown once the
// transaction has ended, nothing held while it stands.
TEST(EngineSupport, AWarningInsideATransactionWaitsForItsEnd) {
  fixture::RunCompany company("system CGERROR \"WARNING\"\n", "engine_level_warning_held");
  company.script("<ENTER>\n");
  set_run_attended(true);
  ASSERT_GE(dbi_beginx(), 0);
  CGReportError("warning met while saving");
  EXPECT_NE(fixture::run_log_text().find("warning met while saving"), std::string::npos);
  // The log already has the text at this point; the screen gets it only from the commit below,
  // which also uses up the single scripted key.
  EXPECT_EQ(company.capture().find("warning met while saving"), std::string::npos);
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("warning met while saving"), std::string::npos) << company.capture();
}

TEST(EngineSupport, AbandonEndsTheRun) {
  fixture::RunCompany company("system CGERROR \"ABANDON\"\n", "engine_level_abandon");
  EXPECT_EQ(CGErrorLevel(), 2);
  // The call runs in a child process, so the test program outlives the exit. The last argument is
  // matched against standard error, so the message has to appear there too.
  EXPECT_EXIT(CGReportError("engine stopped"), testing::ExitedWithCode(1), "engine stopped");
}

// A leading quote is dropped and the text ends at the next one, whatever follows: ab"c gives ab,
// and an unclosed quote keeps the rest.
TEST(EngineSupport, StripQuotes) {
  const struct {
    const char* text;
    const char* result;
  } cases[] = {{"\"abc\"def", "abc"}, {"abc", "abc"}, {"\"abc", "abc"}, {"ab\"c", "ab"}, {"\"\"", ""}, {"", ""}};
  for (const auto& c : cases) {
    // New cases must fit in 15 characters, or they are cut before the call.
    char text[16];
    std::snprintf(text, sizeof text, "%s", c.text);
    EXPECT_STREQ(CGStripQuotes(text), c.result) << c.text;
  }
}

TEST(TokenValue, CopiesOwnTheirTexts) {
  TokenValue text{}, copy{}, number{};
  tv_set_text(text, CGStrDup("abc"));
  tv_set_number(number, 2.5);
  // -1 reports a copy made and 0 a refusal, as the null arguments at the end show.
  ASSERT_EQ(CGCopyTokenValue(&copy, &text), -1);
  EXPECT_EQ(copy.type, 'S');
  EXPECT_NE(tv_text(copy), tv_text(text));
  EXPECT_STREQ(tv_text(copy), "abc");
  ASSERT_EQ(CGCopyTokenValue(&copy, &number), -1);  // the copied text is freed
  // Comparing whole structures also shows that nothing of the former text pointer is left behind
  // in the target.
  EXPECT_EQ(std::memcmp(&copy, &number, sizeof copy), 0);
  // Copying a value onto itself must not free the text before it has been duplicated.
  ASSERT_EQ(CGCopyTokenValue(&text, &text), -1);
  EXPECT_STREQ(tv_text(text), "abc");
  TokenValue absent{};
  tv_set_text(absent, nullptr);
  // An absent text stays a null pointer and does not become an empty string.
  ASSERT_EQ(CGCopyTokenValue(&text, &absent), -1);
  EXPECT_EQ(tv_text(text), nullptr);
  EXPECT_EQ(CGCopyTokenValue(nullptr, &number), 0);
  EXPECT_EQ(CGCopyTokenValue(&copy, nullptr), 0);
}

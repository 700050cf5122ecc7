// The scheme header held by its maintenance screen: another user cannot
// take it while the screen lives, however often the screen's own
// transactions rewrite and commit it, and can once the screen lets it go.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/charges/maintenance/schemes/scheme_header_hold.h"
#include "src/charges/maintenance/schemes/scheme_row_writes.h"
#include "src/charges/scheme_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

const char* const header_company = R"(
table cgchgsch.m
row
scheme_code "T1"
priority "05"
description "Before"
)";

// What a locking read of the header by another user answers: 0 it took
// the row, 8 the row is locked, other numbers another failure.
int other_user_takes(const fixture::RunCompany& company) {
  const std::string path = company.file("ce/cgchgsch.m");
  return fixture::in_child([&] {
    const int handle = dbi_open(path.c_str(), 1, 0, 0);
    if (handle < 0) return 99;
    char key[121] = "T1  ";
    return -dbi_read(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0);
  });
}

constexpr int taken = 0;
constexpr int locked = -dbstatus::locked;

// The description rewritten in a transaction of its own, as the screen
// saves a header: read with lock through the run's update instance.
bool rewrite_description(const char* description) {
  TransactionScope together;
  cgchgsch_rec header{};
  char key[121] = "T1  ";
  if (!FileRead(cgchgsch_file, 2, "D", 1, key, 1, &header, 0)) return false;
  std::snprintf(header.description, sizeof header.description, "%s", description);
  return cg_row_put(cgchgsch_file, &header) && together.commit();
}

}  // namespace

TEST(SchemeHeaderHold, HeldAcrossTheScreensOwnCommitsUntilLetGo) {
  fixture::RunCompany company(header_company, "scheme_header_hold");
  {
    SchemeHeaderHold hold("T1  ");
    ASSERT_EQ(hold.take(), dbstatus::ok);
    EXPECT_EQ(other_user_takes(company), locked);
    ASSERT_TRUE(rewrite_description("After"));  // the run's own handles are not blocked
    EXPECT_EQ(other_user_takes(company), locked);
    ASSERT_TRUE(rewrite_description("Again"));
    EXPECT_EQ(other_user_takes(company), locked);
  }
  EXPECT_EQ(other_user_takes(company), taken);
  cgchgsch_rec header{};
  char key[121] = "T1  ";
  ASSERT_TRUE(FileRead(cgchgsch_file, 1, "D", 1, key, 0, &header, 0));
  EXPECT_STREQ(header.description, "Again");
}

TEST(SchemeHeaderHold, AMissingOrHeldHeaderIsNotTaken) {
  fixture::RunCompany company(header_company, "scheme_header_hold_refused");
  {
    SchemeHeaderHold missing("T9  ");
    EXPECT_EQ(missing.take(), dbstatus::missing);
  }
  fixture::while_row_held_elsewhere(company.file("ce/cgchgsch.m"), "T1  ", [&] {
    SchemeHeaderHold hold("T1  ");
    EXPECT_EQ(hold.take(), dbstatus::locked);
  });
}

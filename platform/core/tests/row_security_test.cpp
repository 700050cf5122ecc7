// Row security: the last read of a table with a rule decides, reads of other
// tables leave it, and a company without "SECURITY" allows every row.
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/row_security.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/tests/storage_fixture.h"

namespace {

// A rule returns 0 to refuse the row. The length is tested first because a row is plain bytes
// without a closing zero, and a shorter one must not be read past its end.
int refuse_secret(const char* row, int length) { return !(length >= 6 && std::memcmp(row, "SECRET", 6) == 0); }

class RowSecurityTest : public StorageTest {
 protected:
  // The sysdir row switches security on for the company. Both tables are opened before the rule is
  // set, so the rule must also reach handles that are already open.
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_EQ(dictionary::create_table("sysdir"), 0);
    const int sysdir = dbi_open(sysdir_path(), 1, 0, 0);
    sysdir_rec r = {};
    std::strcpy(r.key_name, "SECURITY");
    std::strcpy(r.value, "YES");
    ASSERT_EQ(dbi_write(sysdir, &r, sizeof r, 1), 0);
    dbi_close(sysdir, 0);
    ruled_ = table("ruled.m", "ruled_rows");
    other_ = table("other.m", "other_rows");
    row_security_rule("ruled_rows", refuse_secret);
  }
  int table(const char* name, const char* dictionary_name) {
    EXPECT_EQ(dbi_gencreate(path(name).c_str(), dictionary_name, 0, 20, 0, 0, 0, 6, 0, 0), 0);
    const int h = dbi_open(path(name).c_str(), 1, 0, 0);
    for (const char* key : {"SECRET", "PUBLIC"}) {
      char row[20] = {};
      std::memcpy(row, key, 6);
      EXPECT_EQ(dbi_write(h, row, 20, 1), 0);
    }
    return h;
  }
  // The row itself is dropped: SecAccessCode judges the last read, not a buffer passed by the
  // caller.
  int read(int handle, const char* key) {
    char row[20];
    return dbi_read(handle, 1, key, 1, 0, row, 20);
  }
  int ruled_ = -1, other_ = -1;
};

// SecAccessCode gives 0 for refused. A failed read of the ruled table clears the refusal left by
// SECRET, and asking for the code leaves the read's status of -2 in place.
TEST_F(RowSecurityTest, TheLastRowOfARuledTableDecides) {
  EXPECT_EQ(read(ruled_, "SECRET"), 0);
  EXPECT_EQ(SecAccessCode(0, 0), 0);
  EXPECT_EQ(read(other_, "PUBLIC"), 0);  // no rule: the ruled row still stands
  EXPECT_EQ(SecAccessCode(0, 0), 0);
  EXPECT_EQ(read(ruled_, "PUBLIC"), 0);
  EXPECT_NE(SecAccessCode(0, 0), 0);
  EXPECT_EQ(read(ruled_, "SECRET"), 0);
  EXPECT_EQ(read(ruled_, "NOSUCH"), -2);  // nothing read: nothing to refuse
  EXPECT_NE(SecAccessCode(0, 0), 0);
  EXPECT_EQ(*Geterrcode(), -2);
}

// Closing the table does not turn the refusal into permission.
TEST_F(RowSecurityTest, AClosedHandleRefusesItsRow) {
  EXPECT_EQ(read(ruled_, "SECRET"), 0);
  dbi_close(ruled_, 0);
  EXPECT_EQ(SecAccessCode(0, 0), 0);
}

TEST_F(RowSecurityTest, AllowedRowsOfATableWithoutAccessCodes) {
  // A null rule allows the table's rows but still counts as a rule. Reading this table therefore
  // replaces the earlier refusal, unlike a table with no rule.
  row_security_rule("other_rows", nullptr);
  EXPECT_EQ(read(ruled_, "SECRET"), 0);
  EXPECT_EQ(read(other_, "SECRET"), 0);
  EXPECT_NE(SecAccessCode(0, 0), 0);
}

}  // namespace

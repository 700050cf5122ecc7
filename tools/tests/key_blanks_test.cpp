// The scan of a company's tables for key texts padded with zero bytes.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "tools/key_blanks.h"
#include "tools/test_company.h"

namespace {

const char* const company_text = R"(
system OPFILESDD "op/"
table ophead.m
row
  order_no "000043"
  customer "C1"
  status "5"
table opdet.m
row
  order_no "000043"
  lineno "   1"
  product "P1"
)";

// Puts bytes into the stored record of row 1 of a table file, past the
// table calls (which would blank-pad them).
void spoil(const std::string& path, int offset, const std::string& bytes) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT record FROM rows WHERE seq = 1", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  std::string record(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
  sqlite3_finalize(st);
  record.replace(offset, bytes.size(), bytes);
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE rows SET record = ?1 WHERE seq = 1", -1, &st, nullptr), SQLITE_OK);
  sqlite3_bind_blob(st, 1, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST(KeyBlanks, ZeroBytesThatNoKeyFormatBuildsAreNamed) {
  struct Case {
    const char* name;
    const char* file;
    int offset;
    std::string bytes;
    const char* fault;  // "" when the row stays sound
  };
  const Case cases[] = {
      {"blank-padded customer padded with zeros", "op/ophead.m", 22, std::string("C1\0\0\0\0\0\0", 8),
       "op/ophead.m (sop_order_header) key 3 by_customer, column customer \"C1\\0\\0\\0\\0\\0\\0\" in row 1 "
       "(key 1 \"000043    \")\n"},
      {"a text after the zero", "op/opdet.m", 0, std::string("000043\0    ", 11),
       "op/opdet.m (sop_order_detail) key 1 by_order_line, column order_no \"000043\\0    \" in row 1"},
      {"a terminating zero of its own", "op/opdet.m", 0, std::string("000043    \0", 11), ""},
      {"zeros after the text, as its key format builds", "op/opdet.m", 0, std::string("000043\0\0\0\0\0", 11), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::TestCompany company(company_text, "key-blanks");
    EXPECT_EQ(fixture::zero_bytes_in_keys(company.path()), "");
    spoil(company.file(c.file), c.offset, c.bytes);
    const std::string faults = fixture::zero_bytes_in_keys(company.path());
    if (*c.fault == '\0')
      EXPECT_EQ(faults, "");
    else
      EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
  }
}

}  // namespace

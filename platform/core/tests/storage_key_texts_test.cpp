// Key texts a definition gives as blank-padded: stored with blanks where a
// writer left zero bytes, and found by keys padded either way.
#include <sqlite3.h>

#include <string>

#include "platform/core/dictionary.h"
#include "platform/core/tests/storage_fixture.h"

namespace {

// code(0, 8 blank-padded, its zero at 8) name(10, 10 + NUL) qty(21, int32)
dictionary::TableDefinition keyed() {
  return {-1,
          "zz_keyed",
          "zzkeyed.m",
          "",
          "Blank-padded key texts",
          'S',
          32,
          {dictionary::blank_padded_text("code", 0, 8), {"name", 1, 10, 11}, {"qty", 3, 21, 4}},
          {{"i_code", {"code"}, true}, {"i_name", {"name", "qty"}, false}},
          {}};
}
const dictionary::Registration keyed_table(keyed());

std::string record(const char* code, const char* name, int qty) {
  std::string r(32, '\0');
  std::memcpy(r.data(), code, std::strlen(code));
  std::memcpy(r.data() + 10, name, std::strlen(name));
  std::memcpy(r.data() + 21, &qty, sizeof qty);
  return r;
}

// The stored record and key column of a row, as SQLite holds them.
std::pair<std::string, std::string> stored(const std::string& path, int seq, const char* key_column) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  const std::string sql = std::string("SELECT record, ") + key_column + " FROM rows WHERE seq = ?1";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  sqlite3_bind_int(st, 1, seq);
  std::pair<std::string, std::string> out;
  if (sqlite3_step(st) == SQLITE_ROW) {
    out.first.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    out.second.assign(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

TEST(DictionaryDefinition, OnlyKeyTextsAreBlankPadded) {
  EXPECT_EQ(dictionary::validate(keyed()), "");
  for (int column : {1, 2}) {  // a text outside the keys, a number
    dictionary::TableDefinition d = keyed();
    d.keys.pop_back();
    d.columns[column].blank_padded = true;
    EXPECT_NE(dictionary::validate(d).find("blank-padded but no key text"), std::string::npos) << column;
  }
}

TEST_F(StorageTest, BlankPaddedKeyTextsAreStoredWithBlanksAndFoundEitherWay) {
  ASSERT_EQ(dictionary::create_table("zz_keyed", path("zzkeyed.m").c_str()), 0);
  const int h = dbi_open(path("zzkeyed.m").c_str(), 1, 0, 0);
  ASSERT_GE(h, 0);
  ASSERT_EQ(dbi_write(h, record("C1", "N", 0).data(), 32, 0), 0);
  // The code is blank-padded in the record and its key; its zero after the
  // key, the name's zeros and the number's stay as written.
  const auto [row, key] = stored(path("zzkeyed.m"), 1, "k1");
  EXPECT_EQ(key, "C1      ");
  EXPECT_EQ(row, std::string("C1      ", 8) + record("", "N", 0).substr(8));
  EXPECT_EQ(stored(path("zzkeyed.m"), 1, "k2").second, record("", "N", 0).substr(10, 15));
  // Found by the code padded with blanks or zeros; the same code again is a
  // duplicate, however it is padded.
  std::string got(32, '\0');
  for (const char* code : {"C1", "C1      "}) {
    EXPECT_EQ(dbi_read(h, readmode::exact, code, 1, lockflag::none, got.data(), 32), 0) << code;
    EXPECT_EQ(got.substr(0, 10), std::string("C1      \0\0", 10));
  }
  EXPECT_EQ(dbi_write(h, record("C1      ", "M", 1).data(), 32, 0), dbstatus::duplicate);
  // A rewrite with the code padded with zeros keeps the key and the row.
  ASSERT_EQ(dbi_read(h, readmode::exact, "C1", 1, lockflag::lock, got.data(), 32), 0);
  EXPECT_EQ(dbi_rewrt(h, record("C1", "N2", 5).data(), 32, 0), 0);
  EXPECT_EQ(stored(path("zzkeyed.m"), 1, "k1").second, "C1      ");
  EXPECT_EQ(dbi_nrecords(h), 1);
  dbi_close(h, 0);
}

}  // namespace

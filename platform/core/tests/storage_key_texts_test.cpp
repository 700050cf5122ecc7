// Key texts: stored with blanks where a writer left zero bytes, and found by
// keys padded either way.

#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/tests/storage_fixture.h"
#include "tools/stored_tables.h"
#include "platform/globals/status.h"

namespace {

// code(0, 8, its zero at 8) name(10, 11) qty(21, int32); keys code, name+qty
dictionary::TableDefinition keyed() {
  return {-1,
          "zz_keyed",
          "zzkeyed.m",
          "",
          "Blank-padded key texts",
          'S',
          32,
          {{"code", 1, 0, 8}, {"name", 1, 10, 11}, {"qty", 3, 21, 4}},
          {{"i_code", {"code"}, true}, {"i_name", {"name", "qty"}, false}},
          {},
          true};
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
  fixture::TableDatabase db(path);
  const std::string where = " FROM rows WHERE seq = " + std::to_string(seq);
  return {db.bytes_on_rows("SELECT record" + where), db.bytes_on_rows(std::string("SELECT ") + key_column + where)};
}

TEST_F(StorageTest, KeyTextsAreStoredWithBlanksAndFoundEitherWay) {
  ASSERT_EQ(dictionary::create_table("zz_keyed", path("zzkeyed.m").c_str()), 0);
  const int h = dbi_open(path("zzkeyed.m").c_str(), 1, 0, 0);
  ASSERT_GE(h, 0);
  ASSERT_EQ(dbi_write(h, record("C1", "N", 0).data(), 32, 0), 0);
  // The code and the name are blank-padded in the record and their keys;
  // the zero between them (no key's) and the number's zeros stay as written.
  const auto [row, key] = stored(path("zzkeyed.m"), 1, "k1");
  EXPECT_EQ(key, "C1      ");
  const std::string name_qty = "N          " + std::string(4, '\0');
  EXPECT_EQ(row, std::string("C1      \0\0", 10) + name_qty + std::string(7, '\0'));
  EXPECT_EQ(stored(path("zzkeyed.m"), 1, "k2").second, name_qty);
  // Found by the code padded with blanks or zeros, and by name and number
  // likewise; the same code again is a duplicate, however it is padded.
  std::string got(32, '\0');
  for (const char* code : {"C1", "C1      "}) {
    EXPECT_EQ(dbi_read(h, readmode::exact, code, 1, lockflag::none, got.data(), 32), 0) << code;
    EXPECT_EQ(got.substr(0, 10), std::string("C1      \0\0", 10));
  }
  const std::string by_name[] = {record("", "N", 0).substr(10, 15), name_qty};
  for (const std::string& name : by_name) {
    EXPECT_EQ(dbi_read(h, readmode::exact, name.data(), 2, lockflag::none, got.data(), 32), 0);
    EXPECT_EQ(got.substr(0, 2), "C1");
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

// Registered definitions, the dictionary tables they fill, descriptors and
// filters over described columns.
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/tests/storage_fixture.h"
#include "tools/stored_tables.h"
#include "platform/globals/status.h"

namespace {

using dictionary::TableDefinition;

// order(0, 10 + NUL) status(11, 1 + NUL) qty(13, int32) line(17, 4) note(21, 10 + NUL)
TableDefinition sample() {
  // The columns lie back to back and fill the 32-byte record: note starts at 21 and takes 11
  // bytes, ending at 32. The first key is unique; the second allows duplicates and spans two
  // adjacent columns.
  return {-1, "zz_order", "zzorder.m", "", "Sample orders", 'S', 32,
          {{"order_no", 1, 0, 11}, {"status", 1, 11, 2}, {"qty", 3, 13, 4}, {"line_no", 1, 17, 4},
           {"note", 1, 21, 11}},
          {{"i_order", {"order_no"}, true}, {"i_status", {"status", "qty"}, false}},
          {{"to_sysdir", "sysdir", {"order_no"}, {"key_name"}, "MO"}}};
}
// Constructed during static initialization, so zz_order is registered before the first test runs.
const dictionary::Registration sample_table(sample());

TEST(DictionaryDefinition, FaultsAreNamed) {
  struct Case {
    const char* fault;
    void (*spoil)(TableDefinition&);
  };
  // Each case breaks one rule of a fresh sample. A note of 12 bytes would end at 33 in a record of
  // 32; order_no ends at 11 while qty starts at 13, so a key of the two would skip status.
  const std::vector<Case> cases = {
      {"outside the record", [](TableDefinition& d) { d.columns[4].length = 12; }},
      {"unknown column", [](TableDefinition& d) { d.keys[0].columns = {"nope"}; }},
      {"not adjacent", [](TableDefinition& d) { d.keys[0].columns = {"order_no", "qty"}; }},
      {"longer than 20", [](TableDefinition& d) { d.name = std::string(21, 'n'); }},
      {"defined twice", [](TableDefinition& d) { d.columns[1].name = "order_no"; }},
      {"1 to 8 keys", [](TableDefinition& d) { d.keys.clear(); }},
      {"file number", [](TableDefinition& d) { d.file_number = 1220; }},
  };
  // The untouched sample must pass first, otherwise a fault found below might be the sample's own
  // and not the spoiled part's.
  EXPECT_EQ(dictionary::validate(sample()), "");
  for (const auto& c : cases) {
    TableDefinition d = sample();
    c.spoil(d);
    EXPECT_NE(dictionary::validate(d).find(c.fault), std::string::npos) << c.fault;
  }
  ASSERT_NE(dictionary::registered_file(SYSDIR_FILE_NUMBER), nullptr);
  EXPECT_EQ(dictionary::registered_file(SYSDIR_FILE_NUMBER)->file, "sysdir.m");
}

// The sample's record as a packed struct, with an amount and a code after
// it: the code's column is its four characters without the zero byte.
#pragma pack(push, 1)
struct dictionary_sample_rec {
  // Packing matters here: with usual alignment qty would move from 13 to 16 and every later offset
  // would shift, so the struct would no longer match the columns of sample().
  char order_no[11];
  char status[2];
  int qty;
  char line_no[4];
  char note[11];
  double amount;
  char code[5];
};
#pragma pack(pop)

// Columns taken from the struct are the columns written out by hand, so a
// definition folded onto them writes the same dictionary rows.
TEST(DictionaryDefinition, FieldColumnsTakeTheirPlaceAndWidthFromTheRecord) {
  const std::vector<dictionary::ColumnDef> fields = {
      DICTIONARY_FIELD("order_no", 1, dictionary_sample_rec, order_no),
      DICTIONARY_FIELD("status", 1, dictionary_sample_rec, status),
      DICTIONARY_FIELD("qty", 3, dictionary_sample_rec, qty),
      DICTIONARY_FIELD("line_no", 1, dictionary_sample_rec, line_no),
      DICTIONARY_FIELD("note", 1, dictionary_sample_rec, note),
      DICTIONARY_FIELD("amount", 5, dictionary_sample_rec, amount, 2, true),
      DICTIONARY_FIELD_CHARS("code", 1, dictionary_sample_rec, code)};
  // The two extra columns continue where note ends: amount takes 8 bytes at 32, and code follows
  // at 40 with a length of 4 although its array has 5.
  std::vector<dictionary::ColumnDef> by_hand = sample().columns;
  by_hand.push_back({"amount", 5, 32, 8, 2, true});
  by_hand.push_back({"code", 1, 40, 4});
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(fields.size(), by_hand.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].name, by_hand[i].name);
    EXPECT_EQ(fields[i].type, by_hand[i].type) << fields[i].name;
    EXPECT_EQ(fields[i].offset, by_hand[i].offset) << fields[i].name;
    EXPECT_EQ(fields[i].length, by_hand[i].length) << fields[i].name;
    EXPECT_EQ(fields[i].decimals, by_hand[i].decimals) << fields[i].name;
    EXPECT_EQ(fields[i].free_length, by_hand[i].free_length) << fields[i].name;
  }
}

// With no path given, the description points at the definition's file in the company directory; a
// path that is passed in replaces it. Each description obtained is given back with db_undescribe.
TEST_F(StorageTest, DescribesRegisteredTablesFromTheDictionaryRows) {
  DbTable* d = db_describe("zz_order", nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->record_length, 32);
  EXPECT_EQ(d->kind, 0);
  EXPECT_EQ(d->path, path("zzorder.m"));
  ASSERT_EQ(d->columns.size(), 5u);
  const DbColumn* qty = db_findcol(d, "qty");
  ASSERT_NE(qty, nullptr);
  EXPECT_EQ(qty->type, 3);
  EXPECT_EQ(qty->offset, 13);
  ASSERT_EQ(d->keys.size(), 2u);
  EXPECT_TRUE(d->keys[0].primary);
  EXPECT_TRUE(d->keys[0].unique);
  EXPECT_FALSE(d->keys[1].unique);
  // The key's length is the sum of its parts: status 2 and qty 4.
  EXPECT_EQ(d->keys[1].length, 6);
  ASSERT_EQ(d->keys[1].parts.size(), 2u);
  EXPECT_EQ(d->keys[1].parts[1]->name, "qty");
  db_undescribe(d);
  // An unknown name yields no description, and the reason is left in the error code as -2.
  EXPECT_EQ(db_describe("zz_none", nullptr), nullptr);
  EXPECT_EQ(*Geterrcode(), -2);
  DbTable* elsewhere = db_describe("zz_order", "/elsewhere/x.m");
  ASSERT_NE(elsewhere, nullptr);
  EXPECT_EQ(elsewhere->path, "/elsewhere/x.m");
  db_undescribe(elsewhere);
}

// The handles come back in a fixed order: tables, columns, keys and joins in h[0] to h[3]. The
// fifth is only checked for being open.
TEST_F(StorageTest, DictionaryTablesAreReadableTables) {
  int h[5];
  ASSERT_GE(OpenDictionary(h), 0);
  for (int i = 0; i < 5; ++i) EXPECT_GE(h[i], 0);
  // The table of tables by its key 2, the file name without its dot.
  dbtable_rec t;
  // Key values are compared at full column width, so the text is padded to 20 before the exact
  // read.
  ASSERT_EQ(dbi_read(h[0], 1, dictionary::padded("zzorderm", 20).c_str(), 2, 0, &t, sizeof t), 0);
  EXPECT_EQ(dictionary::get_text(t.name, 20), "zz_order");
  EXPECT_EQ(t.kind, 'S');
  EXPECT_EQ(dictionary::get_number(t.record_length, 4), 32);
  EXPECT_EQ(dictionary::get_number(t.keys, 4), 2);
  dbcolumn_rec c;
  // The columns' key is the table name followed by the column name, each padded to 20, so the
  // second name starts at byte 20. Keys and joins are looked up the same way.
  std::string key = dictionary::padded("zz_order", 20) + dictionary::padded("status", 20);
  ASSERT_EQ(dbi_read(h[1], 1, key.c_str(), 1, 0, &c, sizeof c), 0);
  EXPECT_EQ(dictionary::get_number(c.offset, 4), 11);
  dbkey_rec k;
  key = dictionary::padded("zz_order", 20) + dictionary::padded("i_status", 20);
  ASSERT_EQ(dbi_read(h[2], 1, key.c_str(), 1, 0, &k, sizeof k), 0);
  // The sample declares i_status as not unique, which the row stores as 'D'.
  EXPECT_EQ(k.unique, 'D');
  EXPECT_EQ(dictionary::get_text(k.part[1], 20), "qty");
  dbjoin_rec j;
  key = dictionary::padded("zz_order", 20) + dictionary::padded("to_sysdir", 20);
  ASSERT_EQ(dbi_read(h[3], 1, key.c_str(), 1, 0, &j, sizeof j), 0);
  EXPECT_EQ(dictionary::get_text(j.to_table, 20), "sysdir");
  CloseDictionary(h);
  // Closing also resets the caller's handles to -1, so a closed handle cannot be mistaken for an
  // open one.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h[i], -1);
}

// Several processes meeting a new company at once: each finds the
// dictionary whole, none fails to open it.
TEST_F(StorageTest, ProcessesFillANewDictionaryTogether) {
  Pipe go;
  std::vector<pid_t> children;
  for (int n = 0; n < 4; ++n) {
    pid_t pid = fork();
    if (pid == 0) {
      // Each child blocks here until the parent has forked all four, so that they reach the empty
      // dictionary at nearly the same time.
      go.receive();
      DbTable* d = db_describe("zz_order", nullptr);
      // The verdict travels in the exit code, as a failed expectation in a child would not reach
      // the parent's test result. _exit also keeps the child from running the parent's exit
      // handlers and the rest of the tests.
      _exit(d && d->columns.size() == 5 && d->keys.size() == 2 ? 0 : 1);
    }
    children.push_back(pid);
  }
  // One byte for each child, since a receive consumes the byte it gets.
  for (std::size_t n = 0; n < children.size(); ++n) go.send('g');
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// A lock file that cannot be opened is the dictionary's failure, its reason
// told, and no other user's hold to be waited for.
TEST_F(StorageTest, ADictionaryLockThatCannotBeOpenedIsAFailureNotAHold) {
  std::filesystem::remove(dir_ / "company.db-lock");
  std::filesystem::create_directories(dir_ / "company.db-lock");  // opened for writing: EISDIR
  EXPECT_EQ(dictionary::install(), dbstatus::damaged);
  const std::string told = dbi_error_text();
  EXPECT_NE(told.find("company.db-lock"), std::string::npos) << told;
  EXPECT_NE(told.find(std::strerror(EISDIR)), std::string::npos) << told;
  // Without the lock nothing may be written, so the table of tables must not exist afterwards.
  EXPECT_FALSE(fixture::table_exists((dir_ / dbtablename).string()));
}

TEST_F(StorageTest, DictionaryFollowsItsSystemKey) {
  // The sysdir row has to be written before the first description is asked for, because that call
  // fills the dictionary. It must then appear in the named directory and not in the company
  // directory.
  ASSERT_EQ(dictionary::create_table("sysdir"), 0);
  std::filesystem::create_directories(dir_ / "dict");
  int h = dbi_open(sysdir_path(), 1, 0, 0);
  sysdir_rec r = {};
  std::strcpy(r.key_name, "RWDICTDD");
  std::strcpy(r.value, "dict");  // under the master data directory
  ASSERT_EQ(dbi_write(h, &r, sizeof r, 1), 0);
  DbTable* described = db_describe("zz_order", nullptr);
  EXPECT_NE(described, nullptr);
  db_undescribe(described);
  EXPECT_TRUE(fixture::table_exists((dir_ / "dict" / dbtablename).string()));
  EXPECT_FALSE(fixture::table_exists((dir_ / dbtablename).string()));
}

TEST_F(StorageTest, TablesCreatedFromTheirDefinition) {
  ASSERT_EQ(dictionary::create_table("zz_order"), 0);
  // Created with no key pairs: the dictionary's keys.
  ASSERT_EQ(dbi_gencreate(path("copy.m").c_str(), "zz_order", 1, 32, -1, 1, 0, 0), 0);
  for (const char* t : {"zzorder.m", "copy.m"}) {
    int h = dbi_open(path(t).c_str(), 1, 0, 0);
    // The text fills the ten characters of order_no and the rest of the record is zero, so status
    // is empty and qty is 0.
    char row[32] = "ORDER00001";
    EXPECT_EQ(dbi_write(h, row, 32, 1), 0);
    // The same row again collides on the unique order_no key. In copy.m this shows that the keys
    // really came from the definition, since none were passed when it was created.
    EXPECT_EQ(dbi_write(h, row, 32, 1), -3) << t;
  }
  // With no path, the dictionary name alone leads to the file created above.
  EXPECT_GE(dbi_genopen(nullptr, "zz_order", 0, 0, 0), 0);
  EXPECT_EQ(dictionary::create_table("zz_none"), -2);
}

// Opens a zz_order table with five rows whose order, status and qty all differ, so a scan's result
// shows exactly which rows the filters let through.
class FilterTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_EQ(dictionary::create_table("zz_order"), 0);
    h_ = dbi_open(path("zzorder.m").c_str(), 1, 0, 0);
    const std::vector<std::tuple<const char*, const char*, int>> rows = {
        {"O1", "7", 5}, {"O2", "8", 10}, {"O3", "C", 15}, {"O4", "9", 20}, {"O5", "1", 25}};
    for (auto [order, status, qty] : rows) {
      char r[32] = {};
      // The size of 11 leaves room for ten padded characters and the zero byte, which is the whole
      // order_no column.
      std::snprintf(r, 11, "%-10s", order);
      std::strcpy(r + 11, status);
      std::int32_t q = qty;
      // Copied bytewise because offset 13 is not aligned for a 32-bit integer.
      std::memcpy(r + 13, &q, 4);
      ASSERT_EQ(dbi_write(h_, r, 32, 1), 0);
    }
  }
  // Reads once with first, then repeats with then until a read returns a negative status, joining
  // the first two characters of each row. Modes 4 and 2 walk the first key upwards, 5 and 3
  // downwards.
  std::string scan(int first, int then) {
    std::string seen;
    char r[32];
    for (int st = dbi_read(h_, first, nullptr, 1, 0, r, 32); st >= 0; st = dbi_read(h_, then, nullptr, 1, 0, r, 32))
      seen += std::string(r, 2);
    return seen;
  }
  int h_ = -1;
};

TEST_F(FilterTest, ReadsPassOverRowsOutsideTheFilters) {
  // Operator 16 includes its own value, since O1 with status "7" stays. Both filters on status
  // apply together, which leaves out O5 with "1".
  ASSERT_EQ(dbi_deffltr(h_, "status", 16, "7"), 0);
  ASSERT_EQ(dbi_deffltr(h_, "status", 2, "P"), 0);
  EXPECT_EQ(scan(4, 2), "O1O2O3O4");  // "7" to "P" takes "8", "9" and "C"
  EXPECT_EQ(scan(5, 3), "O4O3O2O1");
  // The filter value is given as text but compared as a number: 5 and 10 fall below 12, whereas as
  // text "5" would sort after "12". O5 passes on qty and is still kept out by status.
  ASSERT_EQ(dbi_deffltr(h_, "qty", 16, "12"), 0);
  EXPECT_EQ(scan(4, 2), "O3O4");
  // An exact read of a row outside the filters misses, yet positions there.
  char r[32];
  EXPECT_EQ(dbi_read(h_, 1, "O2        ", 1, 0, r, 32), -2);
  // The next row after O2 is O3, which proves that the missed read moved the position.
  EXPECT_EQ(dbi_read(h_, 2, nullptr, 1, 0, r, 32), 0);
  EXPECT_EQ(std::string(r, 2), "O3");
  // Clearing removes the status filters too; otherwise O5 with status "1" could not be found by
  // its qty below.
  ASSERT_EQ(dbi_clrfltr(h_), 0);
  ASSERT_EQ(dbi_deffltr(h_, "qty", 4, "25"), 0);
  EXPECT_EQ(scan(4, 2), "O5");
  // An unknown column answers -2, an operator that is not accepted answers -1.
  EXPECT_EQ(dbi_deffltr(h_, "nope", 4, "1"), -2);
  EXPECT_EQ(dbi_deffltr(h_, "qty", 3, "1"), -1);
}

}  // namespace

namespace {

TEST_F(StorageTest, FiltersFindTheDescriptionByFileNameToo) {
  // Created without a dictionary name: the file name leads to the description.
  ASSERT_EQ(dbi_create(path("zzorder.m").c_str(), 0, 32, -1, 1, 0, 11, 0, 0), 0);
  int h = dbi_open(path("zzorder.m").c_str(), 1, 0, 0);
  EXPECT_EQ(dbi_deffltr(h, "status", 4, "7"), 0);
  // The same layout under a file name that no definition carries: there is no description to find
  // the column in, so the filter is refused with -2.
  ASSERT_EQ(dbi_create(path("other.m").c_str(), 0, 32, -1, 1, 0, 11, 0, 0), 0);
  int o = dbi_open(path("other.m").c_str(), 1, 0, 0);
  EXPECT_EQ(dbi_deffltr(o, "status", 4, "7"), -2);
}

}  // namespace

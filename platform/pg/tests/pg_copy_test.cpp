// A table copied from table files to the server and back, row for row.
#include <vector>

#include "platform/pg/pg_copy.h"
#include "platform/pg/tests/store_modes.h"

namespace {

using storage::Direction;
using storage::FoundRow;
using storage::TableRows;

constexpr int kLen = 12;  // key 1 bytes 0-3 unique, key 2 bytes 4-5 duplicates
const storage::TableLayout kLayout{kLen, {{0, 4, true}, {4, 2, false}}, ""};

// Every row by a key, with its sequence number.
std::vector<std::pair<std::int64_t, std::string>> rows_by(TableRows& t, int key) {
  std::vector<std::pair<std::int64_t, std::string>> seen;
  FoundRow r;
  int status = t.find_end(key, false, r);
  while (status == 0) {
    seen.emplace_back(r.seq, r.row);
    const auto& k = t.layout().keys[key];
    status = t.find_next(key, Direction::after, r.row.substr(k.offset, k.length), r.seq, r);
  }
  EXPECT_EQ(status, -2);
  return seen;
}

TEST(CopyRows, FromTableFilesToTheServerAndBackRowForRow) {
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  if (!cluster) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  stores::FileStore files;
  ASSERT_EQ(files.create(kLayout), 0);
  TableRows& original = *files.open();
  // Equal second keys out of first-key order, and gaps in the numbers.
  std::vector<std::int64_t> seqs;
  for (const char* r : {"D001BBfirst.", "A001BBsecond", "C001AA.....\xff", "B001BBthird.", "E001AAgone.."}) {
    std::int64_t seq = 0;
    ASSERT_EQ(original.insert(r, seq), 0);
    seqs.push_back(seq);
  }
  ASSERT_EQ(original.erase(seqs[4]), 0);

  stores::ServerStore server(cluster->new_schema());
  ASSERT_EQ(server.create(kLayout), 0);
  TableRows& there = *server.open();
  pg::Session* session = pg::Session::of(server.connection());
  ASSERT_EQ(session->begin(), 0);
  EXPECT_EQ(pg::copy_rows(original, there), 4);
  ASSERT_EQ(session->commit(), 0);
  EXPECT_EQ(pg::copy_rows(original, there), -1);  // only into an empty table

  stores::FileStore back;
  ASSERT_EQ(back.create(kLayout), 0);
  TableRows& returned = *back.open();
  EXPECT_EQ(pg::copy_rows(there, returned), 4);
  for (int key : {0, 1}) {
    EXPECT_EQ(rows_by(there, key), rows_by(original, key)) << "key " << key + 1;
    EXPECT_EQ(rows_by(returned, key), rows_by(original, key)) << "key " << key + 1;
  }
  std::int64_t later = 0;  // new rows still follow the copied ones
  ASSERT_EQ(there.insert("F001BBlater.", later), 0);
  EXPECT_GT(later, seqs[4]);

  stores::FileStore other;
  ASSERT_EQ(other.create({kLen, {{0, 4, true}}, ""}), 0);
  EXPECT_EQ(pg::copy_rows(original, *other.open()), -1);  // another layout
}

}  // namespace

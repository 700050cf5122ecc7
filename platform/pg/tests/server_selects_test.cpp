// The report language's selects on both stores: one text, prepared and
// bound alike, gives the same rows with the same values from table files
// and from the company's server (texts with their trailing blanks but
// compared without them, day numbers, rows in key order, a null for an
// outer row with no match); what the server cannot run as the files do is
// refused or fails, never answered with other rows.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/select_statements.h"
#include "platform/core/tests/storage_fixture.h"
#include "platform/core/values/dates.h"
#include "platform/pg/pg_company.h"
#include "platform/pg/tests/store_modes.h"

namespace {

using stores::Kind;

// The members fall at offsets 0, 6, 16, 20 and 24 without padding, and parts() gives these same
// offsets by hand, so a change of layout has to be made in both places.
struct PartRow {
  char code[6];   // key, blank-padded
  char name[10];  // ends with its zero byte
  std::int32_t qty;
  std::int32_t due;  // day number, 0 none
  double price;
};
static_assert(sizeof(PartRow) == 32);

dictionary::TableDefinition parts() {
  dictionary::TableDefinition d;
  d.name = "seltest_part";
  d.file = "seltestpart.m";
  d.record_length = sizeof(PartRow);
  // Each entry is name, type, offset and length. Type 1 is text, 3 a four-byte integer, 5 a double
  // and 7 a day number. Price stands before due here although due comes first in the record: the
  // offset places a column, not its position in the list.
  d.columns = {{"code", 1, 0, 6}, {"name", 1, 6, 10}, {"qty", 3, 16, 4}, {"price", 5, 24, 8}, {"due", 7, 20, 4}};
  d.keys = {{"i_part", {"code"}, true}};
  d.blank_padded_keys = true;
  return d;
}
// The definition is registered before main runs, because open_table() later asks create_table()
// for the table by its name alone.
const dictionary::Registration parts_table(parts());

// A second table joined to the first: a part's stock at a site.
struct SiteRow {
  char site[2];
  char code[6];
  std::int32_t qty;
};

dictionary::TableDefinition sites() {
  dictionary::TableDefinition d;
  d.name = "seltest_site";
  d.file = "seltestsite.m";
  d.record_length = sizeof(SiteRow);
  d.columns = {{"site", 1, 0, 2}, {"code", 1, 2, 6}, {"qty", 3, 8, 4}};
  // The key is site and then code, so the same part may have a row at each of several sites.
  d.keys = {{"i_site", {"site", "code"}, true}};
  d.blank_padded_keys = true;
  return d;
}
const dictionary::Registration sites_table(sites());

// Starts from a zeroed record, so unused bytes of the name are zero. The code is filled with
// blanks and copied without its zero byte ("NUT" is stored as "NUT" and three blanks), so it must
// have at most 6 characters. A name is cut at 9 to keep its last byte zero.
PartRow part(const char* code, const char* name, int qty, double price, long due) {
  PartRow r{};
  std::memset(r.code, ' ', sizeof r.code);
  std::memcpy(r.code, code, std::strlen(code));
  std::strncpy(r.name, name, sizeof r.name - 1);
  r.qty = qty;
  r.price = price;
  r.due = static_cast<std::int32_t>(due);
  return r;
}

SiteRow site(const char* at, const char* code, int qty) {
  SiteRow r{};
  std::memcpy(r.site, at, 2);
  std::memset(r.code, ' ', sizeof r.code);
  std::memcpy(r.code, code, std::strlen(code));
  r.qty = qty;
  return r;
}

// Builds the description the statement calls take from the dictionary's definition, adding the
// path and the open handle, so both speak of the same columns and offsets.
DbTable description_of(const dictionary::TableDefinition& d, const std::string& path, int handle) {
  DbTable t;
  t.name = d.name;
  t.path = path;
  t.record_length = d.record_length;
  for (const auto& c : d.columns) t.columns.push_back({c.name, c.type, c.offset, c.length});
  t.handle = handle;
  return t;
}

class ServerSelects : public StorageTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    // The schema is named before a table is created or opened. On the file store the first half of
    // the condition is false and no server is asked for.
    if (GetParam() == Kind::server && stores::name_new_schema(path(pg::kServerFile)).empty()) {
      GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
    }
    parts_ = open_table(parts(), "seltestpart.m");
    sites_ = open_table(sites(), "seltestsite.m");
    const long march = day_from_dmy(1, 3, 2026);
    // The rows are written out of key order (BOLT, NUT, AXLE), so a result in key order cannot
    // come from the order of writing. AXLE is due 30 days after 1 March, on 31 March.
    for (const PartRow& r : {part("BOLT", "bolt   ", 10, 1.25, march), part("NUT", "nut", 0, 0.5, 0),
                             part("AXLE", "axle", 7, 2.0, march + 30)}) {
      ASSERT_EQ(dbi_write(parts_.handle, &r, sizeof r, 0), 0) << dbi_error_text();
    }
    for (const SiteRow& r : {site("01", "NUT", 4), site("01", "BOLT", 3), site("02", "BOLT", 9)}) {
      ASSERT_EQ(dbi_write(sites_.handle, &r, sizeof r, 0), 0) << dbi_error_text();
    }
    ASSERT_EQ(DBAllocStmt(&statement_), 0);
  }
  // Runs after a failed or skipped test too. An ASSERT that returns early may leave the run
  // transaction open, so it is aborted here, before the base class cleans up and the sessions are
  // closed.
  void TearDown() override {
    DBFreeResults(statement_);
    dbi_abortx();
    StorageTest::TearDown();
    pg::Session::close_all();
  }
  DbTable open_table(const dictionary::TableDefinition& d, const std::string& file) {
    // The checks here are EXPECT because an ASSERT can only return from a void function.
    EXPECT_EQ(dictionary::create_table(d.name.c_str(), path(file).c_str()), 0) << dbi_error_text();
    const int handle = dbi_open(path(file).c_str(), 2, 0, 0);
    EXPECT_GE(handle, 0) << dbi_error_text();
    return description_of(d, path(file), handle);
  }
  // Gives the name by which the statement's text must call the table, so it is asked before
  // DBPrepare. A null answer becomes an empty string, which the tests check before they build a
  // text on it.
  std::string name_of(const DbTable& t) {
    const char* name = DBStatementTable(statement_, t.handle, &t);
    return name ? name : "";
  }
  // The rows of the prepared and bound statement, its columns as the
  // descriptions give them: "[text]", numbers, "null".
  std::string rows(const std::vector<const DbColumn*>& columns) {
    // The statement must already be prepared and its parameters bound. The columns are bound after
    // the execute and before the first fetch.
    EXPECT_EQ(DBExecute(statement_), 0) << dbi_error_text();
    // Both vectors get their full size before binding, since the statement keeps the addresses of
    // their elements and each fetch writes through them.
    std::vector<std::vector<char>> buffers(columns.size(), std::vector<char>(32));
    std::vector<int> indicators(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      EXPECT_EQ(DBBindCol(statement_, static_cast<int>(i) + 1, 6, columns[i], buffers[i].data(), &indicators[i]), 0);
    }
    std::string out;
    int status = 0;
    while ((status = DBFetchResults(statement_)) == 0) {
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::vector<char>& b = buffers[i];
        // The null mark is tested first: otherwise the indicator is the text's length, and -7 cast
        // to an unsigned size would be enormous.
        if (indicators[i] == -7) {
          out += "null";
        } else if (columns[i]->type == 1) {
          // The length comes from the indicator and not from a zero byte, so trailing blanks show
          // in the result.
          out += "[" + std::string(b.data(), static_cast<std::size_t>(indicators[i])) + "]";
        } else if (columns[i]->type == 5) {
          double d = 0;
          std::memcpy(&d, b.data(), sizeof d);
          out += std::to_string(d);
        } else {
          std::int32_t n = 0;
          std::memcpy(&n, b.data(), sizeof n);
          out += std::to_string(n);
        }
        out += i + 1 < columns.size() ? " " : "; ";
      }
    }
    // The loop ends on any status but 0. Only 1 means the rows ran out, so a fetch that failed
    // half-way is not mistaken for a short result.
    EXPECT_EQ(status, 1) << dbi_error_text();
    return out;
  }
  const DbColumn* column(const DbTable& t, const char* name) { return db_findcol(&t, name); }

  DbTable parts_, sites_;
  void* statement_ = nullptr;
};

TEST_P(ServerSelects, OneTextGivesTheSameRowsOnBothStores) {
  const std::string p = name_of(parts_), s = name_of(sites_);
  ASSERT_FALSE(p.empty()) << dbi_error_text();
  ASSERT_FALSE(s.empty()) << dbi_error_text();
  // A text compared without its trailing blanks, a bound day, rows in the
  // order asked then by key.
  ASSERT_EQ(DBPrepare(statement_, ("select a.\"code\", a.\"name\", a.\"qty\", "
                                   "a.\"price\", a.\"due\" from " +
                                   p +
                                   " a where a.\"name\" = ? or a.\"due\" > ? "
                                   "order by a.\"qty\" desc, a.\"cyclor_k1\", "
                                   "a.\"cyclor_seq\"")
                                      .c_str()),
            0)
      << dbi_error_text();
  ASSERT_EQ(DBBindText(statement_, 1, "bolt"), 0);
  // 15 March lies between the two due days, so this half of the condition picks AXLE alone. BOLT
  // comes in by its name, and NUT, with day 0 and another name, by neither.
  ASSERT_EQ(DBBindDate(statement_, 2, day_from_dmy(15, 3, 2026)), 0);
  // Columns are bound by position, so this list must keep the order of the select list.
  const std::vector<const DbColumn*> all{column(parts_, "code"), column(parts_, "name"), column(parts_, "qty"),
                                         column(parts_, "price"), column(parts_, "due")};
  const std::string march = std::to_string(day_from_dmy(1, 3, 2026)),
                    later = std::to_string(day_from_dmy(1, 3, 2026) + 30);
  // Quantity descending puts BOLT (10) before AXLE (7), the reverse of their key order.
  EXPECT_EQ(rows(all), "[BOLT  ] [bolt   ] 10 1.250000 " + march + "; [AXLE  ] [axle] 7 2.000000 " + later + "; ");

  // An outer row with no match is null; a day of none is 0.
  ASSERT_EQ(DBPrepare(statement_, ("select a.\"code\", a.\"due\", b.\"qty\" from " + p + " a left outer join " + s +
                                   " b on (a.\"code\" = b.\"code\" and b.\"site\" = ?) "
                                   "order by a.\"cyclor_k1\", "
                                   "a.\"cyclor_seq\", b.\"cyclor_k1\", b.\"cyclor_seq\"")
                                      .c_str()),
            0)
      << dbi_error_text();
  // The site is part of the join condition and not of a where, so parts without a row at site 02
  // stay in the result. BOLT finds its 9 there, AXLE has no site row at all, and NUT has one at
  // site 01 only.
  ASSERT_EQ(DBBindText(statement_, 1, "02"), 0);
  EXPECT_EQ(rows({column(parts_, "code"), column(parts_, "due"), column(sites_, "qty")}),
            "[AXLE  ] " + later + " null; [BOLT  ] " + march + " 9; [NUT   ] 0 null; ");
}

TEST_P(ServerSelects, WhatTheStatementCannotReadAsTheFilesDoIsRefused) {
  const std::string p = name_of(parts_);
  ASSERT_FALSE(p.empty()) << dbi_error_text();
  // Only one select runs; no value is part of the text.
  for (const std::string& text :
       std::vector<std::string>{"delete from " + p, "select 1; select 2",
                                "select a.\"code\" from " + p + " a where a.\"name\" = 'x'; drop table " + p}) {
    // The texts use the real table name, so an unknown table is not what makes them fail, and they
    // are stopped at the prepare, before anything is executed.
    EXPECT_EQ(DBPrepare(statement_, text.c_str()), -1) << text;
  }
  // A table changed in the run transaction is not read by a statement.
  ASSERT_EQ(dbi_beginx(), 0);
  const PartRow extra = part("CLIP", "clip", 1, 0.1, 0);
  ASSERT_EQ(dbi_write(parts_.handle, &extra, sizeof extra, 0), 0) << dbi_error_text();
  // A fresh statement is used because statement_ was given the parts table's name before the
  // transaction began.
  void* other = nullptr;
  ASSERT_EQ(DBAllocStmt(&other), 0);
  // Compares two truths: that the name was refused, and that the store is the server. The sites
  // table is unchanged in this transaction, so the files still give its name, while the changed
  // parts table below is refused on both stores.
  EXPECT_EQ(DBStatementTable(other, sites_.handle, &sites_) == nullptr, GetParam() == Kind::server)
      << "on the server no table is read while the run transaction is open";
  EXPECT_EQ(DBStatementTable(other, parts_.handle, &parts_), nullptr);
  DBFreeResults(other);
  dbi_abortx();
}

TEST_P(ServerSelects, ARowTheServerCannotComputeFailsTheFetchNeverEndsIt) {
  const std::string p = name_of(parts_);
  ASSERT_FALSE(p.empty()) << dbi_error_text();
  // BOLT gives 1.25 / 10 = 0.125 and AXLE 2.0 / 7, about 0.29, both above the bound 0.1. NUT
  // divides 0.5 by 0 and is the row this test is about.
  ASSERT_EQ(DBPrepare(statement_, ("select a.\"code\" from " + p +
                                   " a where (a.\"price\" * 1.0 / a.\"qty\") > ? "
                                   "order by a.\"cyclor_k1\", a.\"cyclor_seq\"")
                                      .c_str()),
            0)
      << dbi_error_text();
  ASSERT_EQ(DBBindReal(statement_, 1, 0.1), 0);
  const DbColumn* code = column(parts_, "code");
  std::vector<char> buffer(32);
  int indicator = 0;
  // The error may come from the execute or from a later fetch. One status variable carries either,
  // and the fetch loop is skipped when the execute has already failed.
  int status = DBExecute(statement_);
  std::string codes;
  if (status == 0) {
    ASSERT_EQ(DBBindCol(statement_, 1, 6, code, buffer.data(), &indicator), 0);
    while ((status = DBFetchResults(statement_)) == 0)
      codes += std::string(buffer.data(), static_cast<std::size_t>(indicator));
  }
  // The codes are not compared on the server, since rows may have been fetched before the failing
  // one.
  if (GetParam() == Kind::server) {
    EXPECT_EQ(status, -1) << "the division by the zero quantity is refused, "
                             "never taken for the last row";
  } else {
    EXPECT_EQ(status, 1) << dbi_error_text();
    EXPECT_EQ(codes,
              "AXLE  BOLT  ");  // the files' division by zero is null: no row
  }
}

// Runs each test of the suite once per store, with the store's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, ServerSelects, ::testing::Values(Kind::file, Kind::server), stores::kind_name);

}  // namespace

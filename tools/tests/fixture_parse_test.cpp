// Parsing of fixture text: items, values, and faulty lines with their numbers.
#include <gtest/gtest.h>

#include "tools/fixture.h"

using fixture::Error;
using fixture::Value;

TEST(FixtureParse, ReadsSystemKeysTablesRowsAndTypedFields) {
  const auto f = fixture::parse(
      "# a company\n"
      "system CO \"Demo \\\"Ltd\\\"\"   # comment after a value\n"
      "system BAFORMAT \"\"\n"
      "\n"
      "table ophead.m\n"
      "row\n"
      "  0 \"STD001\"\n"
      "  cust_alpha \"A # not a comment\"\n"
      "  374 -10.5\n"
      "  79 2\n"
      "  80 1e2\n"
      "table opdetpr\n");
  ASSERT_EQ(f.system_keys.size(), 2u);
  EXPECT_EQ(f.system_keys[0].name, "CO");
  EXPECT_EQ(f.system_keys[0].value, "Demo \"Ltd\"");
  EXPECT_EQ(f.system_keys[1].value, "");
  EXPECT_EQ(f.system_keys[1].line, 3);
  ASSERT_EQ(f.tables.size(), 2u);
  EXPECT_EQ(f.tables[0].name, "ophead.m");
  EXPECT_TRUE(f.tables[1].rows.empty());
  ASSERT_EQ(f.tables[0].rows.size(), 1u);
  const auto& fields = f.tables[0].rows[0].fields;
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(fields[0].offset, 0);
  EXPECT_EQ(fields[0].value.text, "STD001");
  EXPECT_EQ(fields[1].column, "cust_alpha");
  EXPECT_EQ(fields[1].value.text, "A # not a comment");
  EXPECT_EQ(fields[2].value.kind, Value::Kind::real);
  EXPECT_DOUBLE_EQ(fields[2].value.real, -10.5);
  EXPECT_EQ(fields[3].value.kind, Value::Kind::integer);
  EXPECT_EQ(fields[3].value.integer, 2);
  EXPECT_EQ(fields[4].value.kind, Value::Kind::real);
  EXPECT_DOUBLE_EQ(fields[4].value.real, 100.0);
  EXPECT_EQ(fields[4].line, 11);
}

TEST(FixtureParse, FaultyLinesNameTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"system CO Demo\n", 1, "quoted text"},
      {"system CO \"Demo\"\nsystem CO \"Again\"\n", 2, "given twice"},
      {"system VERYLONGNAME1 \"x\"\n", 1, "longer than 11"},
      {"system CO \"12345678901234567890123456789012\"\n", 1, "longer than 31"},
      {"table t\nrow\n0 \"open\n", 3, "closing quote"},
      {"table t\nrow\n0 \"a\\q\"\n", 3, "unknown escape"},
      {"table t\n0 \"x\"\n", 2, "outside a row"},
      {"row\n", 1, "before any table"},
      {"table t\nrow\nname 12abc\n", 3, "neither a quoted text nor a number"},
      {"table t\nrow\nname 1.2.3\n", 3, "neither a quoted text nor a number"},
      {"table t\nrow\nname 3000000000\n", 3, "32-bit"},
      {"table t\nrow\nname \"x\" \"y\"\n", 3, "unexpected text"},
      {"table t\nrow\nname\n", 3, "missing value"},
      {"table\n", 1, "missing a table name"},
      {"table t extra\n", 1, "unexpected text"},
      {"# fine\n\n-12 \"x\"\n", 3, "neither a keyword"},
  };
  for (const auto& c : cases) {
    try {
      fixture::parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const Error& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_NE(e.message().find(c.says), std::string::npos) << c.text << " -> " << e.message();
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

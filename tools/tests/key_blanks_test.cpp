// The scan of a company's tables for key texts padded with zero bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "tools/key_blanks.h"
#include "tools/stored_tables.h"
#include "tools/test_company.h"

namespace {

// code(0, 8) name(8, 9: 8 characters and a zero) qty(17, int32); keys code,
// name+qty. Row 1 is C1 / N1 / 7.
dictionary::TableDefinition scanned() {
  return {-1,
          "zz_scanned",
          "zzscan.m",
          "",
          "Scanned key texts",
          'S',
          24,
          {{"code", 1, 0, 8}, {"name", 1, 8, 9}, {"qty", 3, 17, 4}},
          {{"i_code", {"code"}, true}, {"i_name", {"name", "qty"}, false}},
          {},
          true};
}
const dictionary::Registration scanned_table(scanned());

const char* const company_text = R"(
table zzscan.m
row
  code "C1"
  name "N1"
  qty 7
)";

// Puts bytes into the stored record of row 1 of a table, past the table
// calls (which would blank-pad them).
void spoil(const std::string& path, int offset, const std::string& bytes) {
  fixture::TableDatabase db(path);
  ASSERT_TRUE(db.found()) << path;
  std::string record = db.bytes_on_rows("SELECT record FROM rows WHERE seq = 1");
  ASSERT_FALSE(record.empty());
  record.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
  std::string hex;
  for (unsigned char byte : record) {
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  ASSERT_TRUE(db.run_on_rows("UPDATE rows SET record = x'" + hex + "' WHERE seq = 1"));
}

TEST(KeyBlanks, ZeroBytesInKeyTextsAreNamed) {
  struct Case {
    const char* name;
    int offset;
    std::string bytes;
    const char* fault;  // "" when the row stays sound
  };
  const Case cases[] = {
      {"a code padded with zeros", 0, std::string("C1\0\0\0\0\0\0", 8),
       "zzscan.m (zz_scanned) key 1 i_code, column code \"C1\\0\\0\\0\\0\\0\\0\" in row 1 (key 1 \"C1\\0\\0\\0\\0\\0\\0\")\n"},
      {"a zero inside a name", 8, std::string("N1\0     ", 8), "key 2 i_name, column name \"N1\\0      \" in row 1"},
      {"a name with a terminating zero", 8, std::string("N1      \0", 9), "column name \"N1      \\0\""},
      {"a zero in the number of a key", 17, std::string("\0\0\0\0", 4), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::TestCompany company(company_text, "key-blanks");
    EXPECT_EQ(fixture::zero_bytes_in_keys(company.path()), "");
    spoil(company.file("zzscan.m"), c.offset, c.bytes);
    const std::string faults = fixture::zero_bytes_in_keys(company.path());
    if (*c.fault == '\0')
      EXPECT_EQ(faults, "");
    else
      EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
  }
}

}  // namespace

// Reading and writing the order header with its extension tables: selected
// and switched-on tables go with the row, switched-off tables are untouched,
// missing extension rows read as defaults, and the size of the extension
// record is checked. Each case runs in a process of its own, since switches
// and extension information are kept for the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/features.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extdef.h"
#include "src/datafile/audit/audit_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/tests/company_fixture.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"

namespace {

using fixture::Company;

constexpr int ophead = 44, opheadp = 179, opheadg = 207, opheadc = 262;
constexpr int opdet = 45, opdetp = 180, cecuop = 1023;

// The order line and the currency operators as far as these tests need
// them, unless their owners registered them.
void register_bases() {
  if (!dictionary::registered_file(opdet)) {
    dictionary::register_table({opdet, "opdet", "opdet.m", "OPFILESDD", "Order lines", 'S', 899,
                                {{"order_no", 1, 0, 10}, {"lineno", 1, 10, 4}, {"rest", 1, 14, 885}},
                                {{"opdet_key", {"order_no", "lineno"}, true}}, {}});
  }
  if (!dictionary::registered_file(cecuop)) {
    dictionary::register_table({cecuop, "cecuop", "cecuop.m", "CEFILESDD", "Currency operators", 'S', 9,
                                {{"from_curr", 1, 0, 3}, {"to_curr", 1, 3, 3}, {"currconv", 1, 7, 2}},
                                {{"cecuop_key", {"from_curr", "to_curr"}, true}}, {}});
  }
}

// Creates a table of the directory in the company's "op" directory.
void create(const Company& company, const char* file_name) {
  const int file = FileNoOfName(file_name);
  ASSERT_GE(file, 0) << file_name;
  const auto* definition = dictionary::registered_file(file);
  ASSERT_NE(definition, nullptr) << file_name;
  ASSERT_GE(dictionary::create_table(definition->name, (company.dir() + "/op/" + file_name).c_str()), 0)
      << file_name;
}

// A company with the order header and the named extension tables, and the
// feature items installed.
void build(Company& company, const char* features, std::vector<std::pair<const char*, const char*>> keys,
           std::vector<const char*> tables) {
  register_bases();
  ASSERT_GE(dictionary::create_table("sysdir", company.sysdir().c_str()), 0);
  ASSERT_TRUE(fixture::put_syskey(company.sysdir(), "OPFILESDD", "op"));
  for (const auto& [name, value] : keys) ASSERT_TRUE(fixture::put_syskey(company.sysdir(), name, value));
  std::ofstream(company.dir() + "/features") << features << "\n";
  features_reload();
  tables.push_back(FileName(ophead));
  for (const char* table : tables) create(company, table);
}

std::vector<char> header(const char* order_no) {
  std::vector<char> row(fixture::kOpheadLength, '\0');
  std::strncpy(row.data(), order_no, 10);
  return row;
}

// The width of an extension table's key column.
int key_width(const char* table) { return dictionary::registered(table)->columns.front().length; }

// The first row of an extension table as stored, or empty when it has none.
std::string first_row(const Company& company, const char* table) {
  const int handle = dbi_open((company.dir() + "/op/" + table + ".m").c_str(), 0, 0, 0);
  if (handle < 0) return "no table";
  const int length = dictionary::registered(table)->record_length;
  std::vector<char> row(length, '\0');
  char key[121] = {};
  const int status = dbi_read(handle, 4, key, 1, 0, row.data(), length);
  dbi_close(handle, 0);
  return status < 0 ? "" : std::string(row.data(), row.size());
}

// A text of the extension row with the key as stored, or empty when there is none.
std::string stored(const Company& company, const char* table, const char* key_text, int offset, int width) {
  const int handle = dbi_open((company.dir() + "/op/" + table + ".m").c_str(), 0, 0, 0);
  if (handle < 0) return "no table";
  // Extension rows are keyed by the base key blank-padded to their key column.
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-*s", key_width(table), key_text);
  const int length = dictionary::registered(table)->record_length;
  std::vector<char> row(length, '\0');
  const int status = dbi_read(handle, 1, static_cast<const char*>(key), 1, 0, row.data(), length);
  dbi_close(handle, 0);
  return status < 0 ? "" : std::string(row.data() + offset, strnlen(row.data() + offset, width));
}

// Runs the body in a fresh process; a failed expectation there fails the exit code.
void fresh_run(const std::function<void()>& body) {
  EXPECT_EQ(fixture::in_child([&] {
              body();
              return testing::Test::HasFailure() ? 1 : 0;
            }),
            0);
}

}  // namespace

TEST(ExtensionRows, SelectedTablesAreWrittenReadRewrittenAndDeletedWithTheRow) {
  Company company("ExtRowsTogether");
  fresh_run([&] {
    build(company, "DA0370\nDA0417", {}, {"opheadg.m", "opheadc.m"});
    EXPECT_EQ(FXActiveCount(ophead), 2);
    std::vector<char> row = header("ORD001");
    ophead_xstruct x{};
    std::strcpy(x.vat_register, "V1");
    std::strcpy(x.payment_category, "PC1");
    FXSelect(ophead, -1);
    ASSERT_EQ(FileWritex(ophead, 2, -1, row.data(), &x, 0, 1059, sizeof x), 1);
    EXPECT_EQ(stored(company, "opheadg", "ORD001", 12, 4), "V1");
    EXPECT_EQ(stored(company, "opheadc", "ORD001", 12, 5), "PC1");

    // Without a selection no extension table is read; the selection lasts one call.
    char key[121] = "ORD001";
    ophead_xstruct read{};
    std::memset(&read, 'x', sizeof read);
    ASSERT_EQ(FileReadx(ophead, 2, -1, "D", 1, key, 1, row.data(), &read, 0, 1059, sizeof read), 1);
    EXPECT_EQ(read.vat_register[0], '\0');
    FXSelect(ophead, -1);
    ASSERT_EQ(FileReadx(ophead, 2, -1, "D", 1, key, 1, row.data(), &read, 0, 1059, sizeof read), 1);
    EXPECT_STREQ(read.vat_register, "V1");
    EXPECT_STREQ(read.payment_category, "PC1");
    ASSERT_EQ(FileReadx(ophead, 2, -1, "D", 1, key, 1, row.data(), &read, 0, 1059, sizeof read), 1);
    EXPECT_EQ(read.payment_category[0], '\0');

    // A rewrite covers only the selected table.
    std::strcpy(x.vat_register, "V2");
    std::strcpy(x.payment_category, "PC2");
    FXSelect(ophead, opheadg);
    ASSERT_EQ(FileRewritex(ophead, 2, -1, row.data(), &x, "ORD001", 1059, sizeof x), 1);
    EXPECT_EQ(stored(company, "opheadg", "ORD001", 12, 4), "V2");
    EXPECT_EQ(stored(company, "opheadc", "ORD001", 12, 5), "PC1");

    ASSERT_EQ(FileReadx(ophead, 2, -1, "D", 1, key, 1, row.data(), nullptr, 0, 1059, 0), 1);
    ASSERT_EQ(FileDeletex(ophead, 2, -1, "ORD001", 1), 1);
    EXPECT_EQ(stored(company, "opheadg", "ORD001", 12, 4), "");
    EXPECT_EQ(stored(company, "opheadc", "ORD001", 12, 5), "");
    EXPECT_EQ(FileReadx(ophead, 2, -1, "D", 1, key, 0, row.data(), nullptr, 0, 1059, 0), 0);
    EXPECT_EQ(*Geterrcode(), -2);
  });
}

// The key column of an extension row holds the base key blank-padded to its
// width, never zero bytes: the header's 10 characters in 12, the line's 14
// in 16, however the caller's row ended the key.
TEST(ExtensionRows, ExtensionRowsHaveTheirKeyColumnBlankPadded) {
  Company company("ExtRowsBlankKey");
  fresh_run([&] {
    build(company, "DA0370", {{"OP_INSTAL", "YES"}, {"OPPARTREL", "YES"}}, {"opheadg.m", "opdetp.m"});
    create(company, "opdet.m");
    std::vector<char> row = header("ORD020");
    ophead_xstruct x{};
    std::strcpy(x.vat_register, "V1");
    FXSelect(ophead, opheadg);
    ASSERT_EQ(FileWritex(ophead, 2, -1, row.data(), &x, 0, 1059, sizeof x), 1);
    EXPECT_EQ(first_row(company, "opheadg").substr(0, 14), std::string("ORD020      V1"));

    std::vector<char> line(899, '\0');
    std::memcpy(line.data(), "ORD020", 6);  // key ended by zero bytes
    std::memcpy(line.data() + 10, "   1", 4);
    opdet_xstruct lx{};
    std::strcpy(reinterpret_cast<char*>(&lx) + 107, "Y");
    FXSelect(opdet, opdetp);
    ASSERT_EQ(FileWritex(opdet, 2, -1, line.data(), &lx, 0, 899, sizeof lx), 1);
    EXPECT_EQ(first_row(company, "opdetp").substr(0, 17), std::string("ORD020       1  Y"));
  });
}

// A row put in an extension table as text, blank-padded, is read, rewritten
// and deleted through the header: the layer looks for the key as stored.
TEST(ExtensionRows, ATextFixtureRowIsFoundThroughTheHeader) {
  Company company("ExtRowsTextFixture");
  fresh_run([&] {
    build(company, "DA0370", {}, {"opheadg.m"});
    std::vector<char> row = header("ORD021");
    ASSERT_EQ(FileWritex(ophead, 2, -1, row.data(), nullptr, 0, 1059, 0), 1);
    const int handle = dbi_open((company.dir() + "/op/opheadg.m").c_str(), 1, 0, 0);
    char fixture_row[16] = "ORD021      V7";
    ASSERT_GE(dbi_write(handle, fixture_row, sizeof fixture_row, 0), 0);
    dbi_close(handle, 0);

    char key[121] = "ORD021";
    ophead_xstruct read{};
    FXSelect(ophead, opheadg);
    ASSERT_EQ(FileReadx(ophead, 2, -1, "D", 1, key, 1, row.data(), &read, 0, 1059, sizeof read), 1);
    EXPECT_STREQ(read.vat_register, "V7");
    std::strcpy(read.vat_register, "V8");
    FXSelect(ophead, opheadg);
    ASSERT_EQ(FileRewritex(ophead, 2, -1, row.data(), &read, "ORD021", 1059, sizeof read), 1);
    EXPECT_EQ(first_row(company, "opheadg").substr(0, 14), std::string("ORD021      V8"));
    ASSERT_EQ(FileDeletex(ophead, 2, -1, "ORD021", 1), 1);
    EXPECT_EQ(first_row(company, "opheadg"), "");
  });
}

TEST(ExtensionRows, SwitchedOffTablesAreNeitherReadNorWritten) {
  Company company("ExtRowsSwitchedOff");
  fresh_run([&] {
    build(company, "DA0370", {}, {"opheadg.m", "opheadc.m"});
    EXPECT_EQ(FXActiveCount(ophead), 1);
    // A row left in the switched-off table from an earlier installation.
    const int handle = dbi_open((company.dir() + "/op/opheadc.m").c_str(), 1, 0, 0);
    char old[17] = "ORD002      ";
    std::strcpy(old + 12, "OLD");
    ASSERT_GE(dbi_write(handle, old, sizeof old, 0), 0);
    dbi_close(handle, 0);

    std::vector<char> row = header("ORD002");
    ophead_xstruct x{};
    std::strcpy(x.vat_register, "V1");
    std::strcpy(x.payment_category, "NEW");
    FXSelect(ophead, -1);
    ASSERT_EQ(FileWritex(ophead, 2, -1, row.data(), &x, 0, 1059, sizeof x), 1);
    EXPECT_EQ(stored(company, "opheadc", "ORD002", 12, 5), "OLD");

    char key[121] = "ORD002";
    ophead_xstruct read{};
    FXSelect(ophead, -1);
    ASSERT_EQ(FileReadx(ophead, 2, -1, "D", 1, key, 0, row.data(), &read, 0, 1059, sizeof read), 1);
    EXPECT_STREQ(read.vat_register, "V1");
    EXPECT_EQ(read.payment_category[0], '\0');
  });
}

TEST(ExtensionRows, AFailedBaseWriteWritesNoExtensionRow) {
  Company company("ExtRowsDuplicate");
  fresh_run([&] {
    build(company, "DA0370", {}, {"opheadg.m"});
    std::vector<char> row = header("ORD003");
    ophead_xstruct x{};
    std::strcpy(x.vat_register, "V1");
    FXSelect(ophead, -1);
    ASSERT_EQ(FileWritex(ophead, 2, -1, row.data(), &x, 0, 1059, sizeof x), 1);
    std::strcpy(x.vat_register, "V9");
    FXSelect(ophead, -1);
    EXPECT_EQ(FileWritex(ophead, 2, -1, row.data(), &x, 0, 1059, sizeof x), 0);
    EXPECT_EQ(*Geterrcode(), -3);
    EXPECT_EQ(stored(company, "opheadg", "ORD003", 12, 4), "V1");
  });
}

// A write, rewrite or delete ends a dummy write even when it fails, so the
// next change of any table is audited again.
TEST(ExtensionRows, FailedChangesEndTheDummyWrite) {
  Company company("ExtRowsDummy");
  fresh_run([&] {
    build(company, "DA0370", {}, {"opheadg.m"});
    std::vector<char> row = header("ORD006");
    ophead_xstruct x{};
    ASSERT_EQ(FileWritex(ophead, 2, -1, row.data(), &x, 0, 1059, sizeof x), 1);
    const struct {
      const char* change;
      std::function<int()> run;
    } changes[] = {
        {"writex", [&] { return FileWritex(ophead, 2, -1, row.data(), &x, 0, 1059, sizeof x); }},
        {"write", [&] { return FileWrite(ophead, 2, row.data(), 0); }},
        // A fresh handle has no current row to rewrite or delete.
        {"rewritex", [&] { return FileRewritex(ophead, 4, -1, row.data(), &x, "ORD006", 1059, sizeof x); }},
        {"deletex", [&] { return FileDeletex(ophead, 4, -1, "ORD006", 1); }},
    };
    for (const auto& change : changes) {
      AuditDummyOn();
      EXPECT_EQ(change.run(), 0) << change.change;
      EXPECT_EQ(AuditDummy(), 0) << change.change;
    }
  });
}

// Closing a table drops its selection of extension tables.
TEST(ExtensionRows, ClosingATableDropsItsSelection) {
  Company company("ExtRowsClose");
  fresh_run([&] {
    build(company, "DA0370", {}, {"opheadg.m"});
    ASSERT_GE(FileOpen(ophead, 2, 0), 0);
    FXSelect(ophead, -1);
    FileClose(ophead, 2);
    for (const FxEntry& entry : Fxi(ophead)->entries) EXPECT_FALSE(entry.selected) << entry.file;
  });
}

// Without a key a delete cannot reach the extension rows: each live
// extension table says so.
TEST(ExtensionRows, DeleteWithoutAKeyNamesEachLiveExtensionTable) {
  Company company("ExtRowsNoKey");
  fresh_run([&] {
    build(company, "DA0370\nDA0417", {}, {"opheadg.m", "opheadc.m"});
    static std::vector<std::string> shown;
    datafile_outside_calls().pop_lines = [](const std::vector<std::string>& lines, bool) {
      shown.insert(shown.end(), lines.begin(), lines.end());
      return 0;
    };
    std::vector<char> row = header("ORD007");
    ASSERT_EQ(FileWritex(ophead, 2, -1, row.data(), nullptr, 0, 1059, 0), 1);
    char key[121] = "ORD007";
    ASSERT_EQ(FileRead(ophead, 2, "D", 1, key, 1, row.data(), 0), 1);
    EXPECT_EQ(FileDeletex(ophead, 2, -1, nullptr, 1), 1);
    EXPECT_EQ(shown.size(), 2u);
  });
}

TEST(ExtensionRows, MissingRowReadsAsDefaultsAndARewriteWritesItNew) {
  Company company("ExtRowsDefaults");
  fresh_run([&] {
    build(company, "", {{"OP_INSTAL", "YES"}, {"OPPARTREL", "YES"}}, {"opheadp.m"});
    std::vector<char> row = header("ORD004");
    ASSERT_EQ(FileWritex(ophead, 2, -1, row.data(), nullptr, 0, 1059, 0), 1);
    EXPECT_EQ(stored(company, "opheadp", "ORD004", 12, 2), "");

    char key[121] = "ORD004";
    ophead_xstruct read{};
    FXSelect(ophead, opheadp);
    ASSERT_EQ(FileReadx(ophead, 2, -1, "D", 1, key, 1, row.data(), &read, 0, 1059, sizeof read), 1);
    EXPECT_STREQ(read.partial_release, "N");
    FXSelect(ophead, opheadp);
    ASSERT_EQ(FileRewritex(ophead, 2, -1, row.data(), &read, nullptr, 1059, sizeof read), 1);
    EXPECT_EQ(stored(company, "opheadp", "ORD004", 12, 2), "N");
  });
}

TEST(ExtensionRows, WithEverySwitchOffOnlyTheBaseRowIsWrittenAndTheSizeIsChecked) {
  Company company("ExtRowsSize");
  fresh_run([&] {
    build(company, "", {}, {});
    EXPECT_EQ(FXActiveCount(ophead), 0);
    std::vector<char> row = header("ORD005");
    ophead_xstruct x{};
    FXSelect(ophead, -1);
    ASSERT_EQ(FileWritex(ophead, 2, -1, row.data(), &x, 0, 1059, sizeof x), 1);
    char key[121] = "ORD005";
    ASSERT_EQ(FileReadx(ophead, 2, -1, "D", 1, key, 1, row.data(), nullptr, 0, 1059, 0), 1);
    // Each call ends the run: its result is never seen.
    EXPECT_EXIT((void)FileRewritex(ophead, 2, -1, row.data(), &x, nullptr, 1059, 500), testing::ExitedWithCode(1),
                "rewritex : size of x struct differs from definition for ophead.m");
    // A read checks the size only when it found a row to fill the record from.
    char missing[121] = "ORD999";
    EXPECT_EQ(FileReadx(ophead, 2, -1, "D", 1, missing, 0, row.data(), &x, 0, 1059, 500), 0);
    EXPECT_EQ(*Geterrcode(), -2);
    EXPECT_EXIT((void)FileReadx(ophead, 2, -1, "D", 1, key, 0, row.data(), &x, 0, 1059, 500), testing::ExitedWithCode(1),
                "readx : size of x struct differs from definition for ophead.m");
  });
}

TEST(ExtensionRows, OrderLineWithoutItsPartialReleaseRowReadsN) {
  Company company("ExtRowsOrderLine");
  fresh_run([&] {
    build(company, "", {{"OP_INSTAL", "YES"}, {"OPPARTREL", "YES"}}, {"opdetp.m"});
    create(company, "opdet.m");
    std::vector<char> line(899, '\0');
    std::memcpy(line.data(), opdet_key("ORD010", 1).c_str(), opdet_key_length + 1);
    ASSERT_EQ(FileWrite(opdet, 2, line.data(), 0), 1);

    char key[121] = {};
    std::memcpy(key, line.data(), 14);
    opdet_xstruct x{};
    FXSelect(opdet, -1);
    ASSERT_EQ(FileReadx(opdet, 2, -1, "D", 1, key, 1, line.data(), &x, 0, 899, sizeof x), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(&x) + 107, "N");
    FXSelect(opdet, opdetp);
    ASSERT_EQ(FileRewritex(opdet, 2, -1, line.data(), &x, nullptr, 899, sizeof x), 1);
    EXPECT_EQ(stored(company, "opdetp", "ORD010       1", 16, 2), "N");
    EXPECT_EQ(stored(company, "opdetp", "ORD010       1", 0, 16), "ORD010       1  ");
  });
}

// The supplier's extension table plsuppg.m (feature DA0370) has its VAT
// register column rolled into the supplier row: the row holds it and the
// extension record gets it from there.
TEST(ExtensionRows, RolledColumnsLiveInTheBaseRow) {
  constexpr int plsupp = 19, plsuppg = 214, kRow = 919, kRecord = 305, kVatRegister = 112;
  if (!dictionary::registered_file(plsupp)) {
    dictionary::register_table({plsupp, "plsupp", "plsupp.m", "PLFILESDD", "Suppliers", 'S', kRow,
                                {{"supplier", 1, 0, 9}, {"vat_register", 1, 900, 4}},
                                {{"plsupp_key", {"supplier"}, true}}, {}});
  }
  const auto* suppliers = dictionary::registered_file(plsupp);
  bool rolled = false;
  for (const auto& column : suppliers->columns) rolled = rolled || column.name == "vat_register";
  ASSERT_TRUE(rolled) << "the supplier table's definition lost its rolled column";
  Company company("ExtRowsRolled");
  fresh_run([&] {
    build(company, "DA0370", {{"FILEXROLL", "YES"}, {"PLFILESDD", "op"}}, {});
    create(company, "plsupp.m");
    create(company, "plsuppg.m");
    EXPECT_EQ(FXActiveCount(plsupp), 1);  // its other columns stay in plsuppg.m
    std::vector<char> supplier(kRow, '\0');
    std::strcpy(supplier.data(), "SUPP01");
    std::vector<char> x(kRecord, '\0');
    std::strcpy(x.data() + kVatRegister, "V7");
    FXSelect(plsupp, plsuppg);
    ASSERT_EQ(FileWritex(plsupp, 2, -1, supplier.data(), x.data(), 0, kRow, kRecord), 1);

    char key[121] = "SUPP01";
    std::vector<char> plain(kRow, '\0');
    ASSERT_EQ(FileRead(plsupp, 2, "D", 1, key, 0, plain.data(), 0), 1);
    EXPECT_STREQ(plain.data() + 900, "V7");
    std::vector<char> read(kRecord, '\0');
    FXSelect(plsupp, plsuppg);
    ASSERT_EQ(FileReadx(plsupp, 2, -1, "D", 1, key, 0, plain.data(), read.data(), 0, kRow, kRecord), 1);
    EXPECT_STREQ(read.data() + kVatRegister, "V7");
  });
}

TEST(ExtensionRows, RowKeyTableIsWrittenAndReadThroughItsExtensionRecord) {
  Company company("ExtRowsRowKey");
  fresh_run([&] {
    build(company, "", {{"CEFILESDD", "op"}}, {"cecuop.m"});
    char x[10] = {};
    std::strcpy(x, "GBP");
    std::strcpy(x + 4, "EUR");
    std::strcpy(x + 8, "Y");
    ASSERT_EQ(FileWritex(cecuop, 2, -1, nullptr, x, 0, 0, sizeof x), 1);
    EXPECT_EQ(stored(company, "cecuop", "GBPEUR", 0, 6), "GBPEUR");
    EXPECT_EQ(stored(company, "cecuop", "GBPEUR", 7, 2), "Y");

    char key[121] = "GBPEUR";
    char read[10] = {};
    ASSERT_EQ(FileReadx(cecuop, 2, -1, "D", 1, key, 0, nullptr, read, 0, 0, sizeof read), 1);
    EXPECT_STREQ(read, "GBP");
    EXPECT_STREQ(read + 4, "EUR");
    EXPECT_STREQ(read + 8, "Y");
  });
}

// A raw-handle read of a row-key table fills the caller's whole extension
// record, which is larger than the table's row; writes take it as it is.
TEST(ExtensionRows, RawHandleCallsOnARowKeyTableUseTheWholeExtensionRecord) {
  Company company("ExtRowsRawRowKey");
  fresh_run([&] {
    build(company, "", {{"CEFILESDD", "op"}}, {"cecuop.m"});
    int handle = -1;
    ASSERT_GE(AOpen((company.dir() + "/op/cecuop.m").c_str(), nullptr, 2, &handle, 1, 0), 0);
    char x[10] = {};
    std::strcpy(x, "GBP");
    std::strcpy(x + 4, "EUR");
    std::strcpy(x + 8, "Y");
    ASSERT_GE(AWrite(handle, x, sizeof x, 1), 0);
    EXPECT_EQ(stored(company, "cecuop", "GBPEUR", 7, 2), "Y");

    char key[121] = "GBPEUR";
    char read[10];
    std::memset(read, 'x', sizeof read);
    ASSERT_GE(ARead(handle, 1, key, 1, 1, read, sizeof read), 0);
    EXPECT_EQ(std::string(read, sizeof read), std::string("GBP\0EUR\0Y\0", 10));

    std::strcpy(read + 8, "N");
    ASSERT_GE(ARewrite(handle, read, sizeof read, 1), 0);
    EXPECT_EQ(stored(company, "cecuop", "GBPEUR", 7, 2), "N");
  });
}

TEST(ExtensionRows, PlainOperationsGoThroughTheExtensionForms) {
  Company company("ExtRowsPlain");
  fresh_run([&] {
    build(company, "DA0370", {{"CEFILESDD", "op"}}, {"cecuop.m", "opheadg.m"});
    // A row-key table is written and read through its extension record; an
    // exact read without a key builds the key from the record.
    char x[10] = {};
    std::strcpy(x, "USD");
    std::strcpy(x + 4, "JPY");
    std::strcpy(x + 8, "N");
    ASSERT_EQ(FileWrite(cecuop, 2, x, 0), 1);
    EXPECT_EQ(stored(company, "cecuop", "USDJPY", 7, 2), "N");
    char read[10] = {};
    std::strcpy(read, "USD");
    std::strcpy(read + 4, "JPY");
    ASSERT_EQ(FileRead(cecuop, 2, "D", 1, nullptr, 0, read, 0), 1);
    EXPECT_STREQ(read + 8, "N");

    // A plain delete takes the extension rows with the row.
    std::vector<char> row = header("ORD020");
    ophead_xstruct ext{};
    std::strcpy(ext.vat_register, "V1");
    FXSelect(ophead, -1);
    ASSERT_EQ(FileWritex(ophead, 2, -1, row.data(), &ext, 0, 1059, sizeof ext), 1);
    EXPECT_EQ(stored(company, "opheadg", "ORD020", 12, 4), "V1");
    char key[121] = "ORD020";
    ASSERT_EQ(FileRead(ophead, 2, "D", 1, key, 1, row.data(), 0), 1);
    ASSERT_EQ(FileDelete(ophead, 2), 1);
    EXPECT_EQ(stored(company, "opheadg", "ORD020", 12, 4), "");
  });
}

// An extension row that cannot be read, written, rewritten or deleted with
// its base row fails the document in hand: a read that failed is no missing
// row (its zero columns would be written back over it), and a base row is
// not committed without the extension row it was stored with.
TEST(ExtensionRows, ExtensionRowFailuresFailTheDocument) {
  struct Case {
    const char* name;
    bool damaged;  // the extension row damaged, else a stray one in the way of the write
    std::function<int(std::vector<char>&, ophead_xstruct&)> operation;
  };
  const std::vector<Case> cases = {
      {"read", true,
       [](std::vector<char>& row, ophead_xstruct& x) {
         char key[121] = "ORD010";
         FXSelect(ophead, -1);
         return FileReadx(ophead, 2, -1, "D", 1, key, 1, row.data(), &x, 0, 1059, sizeof x);
       }},
      {"rewrite", true,
       [](std::vector<char>& row, ophead_xstruct& x) {
         char key[121] = "ORD010";
         if (!FileReadx(ophead, 2, -1, "D", 1, key, 1, row.data(), nullptr, 0, 1059, 0)) return -9;
         FXSelect(ophead, -1);
         return FileRewritex(ophead, 2, -1, row.data(), &x, "ORD010", 1059, sizeof x);
       }},
      {"delete", true,
       [](std::vector<char>& row, ophead_xstruct&) {
         char key[121] = "ORD010";
         if (!FileReadx(ophead, 2, -1, "D", 1, key, 1, row.data(), nullptr, 0, 1059, 0)) return -9;
         return FileDeletex(ophead, 2, -1, "ORD010", 1);
       }},
      {"write", false,
       [](std::vector<char>& row, ophead_xstruct& x) {
         FXSelect(ophead, -1);
         return FileWritex(ophead, 2, -1, row.data(), &x, 0, 1059, sizeof x);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Company company((std::string("ExtRowsFail-") + c.name).c_str());
    fresh_run([&] {
      build(company, "DA0370", {}, {"opheadg.m"});
      static std::vector<std::string> shown;
      static bool shown_inside;
      shown.clear();
      shown_inside = false;
      datafile_outside_calls().pop_lines = [](const std::vector<std::string>& lines, bool) {
        shown.insert(shown.end(), lines.begin(), lines.end());
        shown_inside = shown_inside || dbi_in_transaction();
        return 0;
      };
      std::vector<char> row = header("ORD010");
      ophead_xstruct x{};
      std::strcpy(x.vat_register, "V1");
      if (c.damaged) {
        FXSelect(ophead, -1);
        ASSERT_EQ(FileWritex(ophead, 2, -1, row.data(), &x, 0, 1059, sizeof x), 1);
        FileCloseAll();
        ASSERT_EQ(fixture::damage_rows(company.dir() + "/op/opheadg.m"), 1);
      } else {
        std::vector<char> stray(static_cast<std::size_t>(dictionary::registered("opheadg")->record_length), ' ');
        std::memcpy(stray.data(), "ORD010", 6);
        ASSERT_TRUE(fixture::write_row(company.dir() + "/op/opheadg.m", stray.data(), static_cast<int>(stray.size())));
      }
      ASSERT_GE(dbi_beginx(), 0);
      const int result = c.operation(row, x);
      EXPECT_NE(result, -9);
      ASSERT_NE(dbi_failedx(), nullptr);
      EXPECT_NE(std::string(dbi_failedx()).find("opheadg.m"), std::string::npos) << dbi_failedx();
      if (std::string(c.name) == "read") {
        EXPECT_EQ(result, 0);
        EXPECT_LT(*Geterrcode(), 0);
        EXPECT_NE(*Geterrcode(), -2);
      }
      EXPECT_LT(dbi_commitx(), 0);
      // The operator is told once the transaction is over, not inside it.
      EXPECT_FALSE(shown_inside);
      if (std::string(c.name) != "read") {
        EXPECT_FALSE(shown.empty());
      }
    });
  }
}

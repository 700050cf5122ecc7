// The charge repository: keys and extractors, repository lists, and the
// table operations that load, store, number, move and delete stored charges.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/charge_repository.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/access/row_access.h"

namespace {

// An entity key of an order and one of its lines: 14 characters, which the key builders pad with
// blanks to the 40 of the entity field. The tests set it against "ORD1         2", which differs
// in the last character only, and against other entities, to show that a call touches exactly one
// entity's rows.
const char* const line_key = "ORD1         1";

// A stored row of the entity; the G/L code tells rows apart.
std::string repository_row(char active, const char* charge_class, const char* entity, int sequence,
                           const char* gl_code = "") {
  // Key 1 is 54 characters: active flag 1, class 4, qualifier 5, entity 40, sequence 4. For 'Y',
  // "DISC", line_key and 1 it reads "YDISCOPORDORD1         1", 26 blanks, then "0001". It is held
  // in a string of its own before CGEntitySchemeKey is called below.
  const std::string key = CGRepKey(active, charge_class, "OPORD", entity, CGRepSequenceText(sequence));
  // Key 2 is the same in each row: year 2015, period 01, scheme SCH1, rule 0001 and charge code
  // SCH10001. Rows made here can therefore be told apart by key 1 and the G/L code but not by key
  // 2, which ReadsByEachKey relies on.
  return std::string("row\nrepos_key1 \"") + key + "\"\nrepos_key2 \"2015" + "01SCH10001SCH10001\"\n" +
         "repos_key3 \"" + CGEntitySchemeKey("OPORD", entity, "SCH1") + "\"\ngl_code \"" + gl_code + "\"\n";
}

// With empty rows the text still names the table, so a test can start from a repository that holds
// nothing.
std::string company_text(const std::string& rows) { return "table cgrepos.m\n" + rows; }

// "<active><class><entity key trimmed>/<sequence>:<G/L code>" of every stored row.
std::string stored_rows() {
  // Walks the table by key 1, "F" for the first row and "N" for each one after it, so the text
  // comes out in key order whatever order the rows were written in: 'N' rows before 'Y', then by
  // class, entity and sequence. The expected strings in the tests depend on that order.
  std::string rows;
  char key[121] = "";
  cgrepos_rec row;
  for (const char* mode = "F"; FileRead(cgrepos_file, 1, mode, 1, key, 0, &row, 0); mode = "N") {
    std::string entity(row.repos_key1 + 10, 40);
    // Cuts the blanks that pad the entity. For an entity of blanks only, find_last_not_of gives
    // npos, and npos + 1 is 0, so the whole text is erased.
    entity.erase(entity.find_last_not_of(' ') + 1);
    // The first five characters are the active flag and the class. The qualifier, at offsets 5 to
    // 9, is left out, so rows that differ only in it would look alike here.
    rows += std::string(row.repos_key1, 5) + entity + "/" + std::string(row.repos_key1 + 50, 4) + ":" +
            row.gl_code + ";";
  }
  return rows;
}

// A row of the list to store, keyed with the sequence given.
cgrepos_rec list_row(const char* charge_class, const char* entity, const char* sequence, const char* gl_code) {
  // Only key 1 and the G/L code are filled; keys 2 and 3 stay empty. An empty sequence leaves four
  // blanks in the key for CGRepAddToList to number, while a given one is kept when the row goes in
  // through list_try_write.
  cgrepos_rec row{};
  std::memcpy(row.repos_key1, CGRepKey('Y', charge_class, "OPORD", entity, sequence), sizeof row.repos_key1);
  std::snprintf(row.gl_code, sizeof row.gl_code, "%s", gl_code);
  return row;
}

// The caller owns the list returned and must release it with CGFreeClassList.
LinkedList* classes_of(std::initializer_list<const char*> names) {
  LinkedList* classes = CGCreateClassList();
  for (const char* name : names) CGAddClass(classes, name);
  return classes;
}

}  // namespace

// Text fields are padded on the right ("DI" becomes "DI  ") but a short sequence on the left ("7"
// becomes "   7"). An empty sequence gives four blanks, which is how a key without a number is
// written.
TEST(ChargeRepository, KeysAndSequenceTexts) {
  EXPECT_EQ(std::string(CGRepKey('Y', "DISC", "OPORD", "ORD1", "")),
            "YDISCOPORDORD1" + std::string(36, ' ') + "    ");
  EXPECT_EQ(std::string(CGRepKey('N', "DI", "OP", "ORD1", "7")), "NDI  OP   ORD1" + std::string(36, ' ') + "   7");
  EXPECT_EQ(std::string(CGRepPeriodKey("2015", "1", "AB", "0001", "AB  0003")), "20151 AB  0001AB  0003");
  EXPECT_EQ(std::string(CGEntitySchemeKey("OPORD", "ORD1", "AB")), "OPORDORD1" + std::string(36, ' ') + "AB  ");
  // A sequence text keeps the first four characters of the number, so 10000 gives "1000", the same
  // text as number 1000. Code that numbers rows has to treat a number past 9999 as a case of its
  // own, as the tests of full prefixes below show.
  const struct {
    int number;
    const char* text;
  } sequences[] = {{1, "0001"}, {12, "0012"}, {9999, "9999"}, {10000, "1000"}, {12345, "1234"}};
  for (const auto& s : sequences) EXPECT_STREQ(CGRepSequenceText(s.number), s.text) << s.number;
}

// The matchers return 0 for a match and -1 otherwise, so the result must not be read as a truth
// value. An active flag of 0 or a blank skips that test too. The entity is compared over its full
// width: "ORD1" does not match the row of "ORD1         1", though it begins the same way.
TEST(ChargeRepository, MatchersSkipEmptyArguments) {
  const char* key = CGRepKey('Y', "DISC", "OPORD", line_key, "0001");
  std::string row(key);
  const struct {
    int active;
    const char* charge_class;
    const char* qualifier;
    const char* entity;
    int result;
  } cases[] = {{'Y', "DISC", "OPORD", line_key, 0}, {0, "", "", "", 0},        {' ', "DISC", "", "", 0},
               {'N', "DISC", "OPORD", line_key, -1}, {'Y', "SAUT", "", "", -1}, {'Y', "", "OPORD", "ORD1", -1},
               {'Y', "", "", line_key, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CGRepMatch(c.active, c.charge_class, c.qualifier, c.entity, row.c_str()), c.result)
        << c.charge_class << "/" << c.entity;
  // Each argument given must match for a 0: year 2015 with scheme AB passes although period, rule
  // and code are skipped, while period 02 against a stored 01 is enough to fail.
  const std::string period(CGRepPeriodKey("2015", "01", "AB", "0001", "AB  0003"));
  EXPECT_EQ(CGRepMatchPeriod("2015", "", "AB", "", "", period.c_str()), 0);
  EXPECT_EQ(CGRepMatchPeriod("", "02", "", "", "", period.c_str()), -1);
  const std::string scheme(CGEntitySchemeKey("OPORD", line_key, "AB"));
  EXPECT_EQ(CGRepMatchEntityScheme("", line_key, "AB", scheme.c_str()), 0);
  EXPECT_EQ(CGRepMatchEntityScheme("OPORD", "", "XY", scheme.c_str()), -1);
}

TEST(ChargeRepository, ExtractorsByTable) {
  fixture::RunCompany company("", "charge_repository_extract");
  cgrepos_rec row{};
  std::memcpy(row.repos_key1, CGRepKey('Y', "DISC", "OPORD", line_key, "0042"), sizeof row.repos_key1);
  std::memcpy(row.repos_key2, CGRepPeriodKey("2015", "06", "AB", "0002", "AB  0007"), sizeof row.repos_key2);
  std::memcpy(row.repos_key3, CGEntitySchemeKey("OPORD", line_key, "AB"), sizeof row.repos_key3);
  // The record is read as raw text. Key 1 takes 54 characters and its terminator, so key 2 starts
  // at offset 55; key 2 takes 22 and its terminator, so key 3 starts at 78. A change to the width
  // of any key field moves these offsets.
  const char* text = reinterpret_cast<const char*>(&row);
  EXPECT_EQ(CGExtractActive(text, cgrepos_file), 'Y');
  EXPECT_STREQ(CGExtractChargeClass(text, cgrepos_file), "DISC");
  EXPECT_STREQ(CGExtractEntityQualifier(text, cgrepos_file), "OPORD");
  EXPECT_EQ(std::string(CGExtractEntityKey(text, cgrepos_file)), std::string(line_key) + std::string(26, ' '));
  EXPECT_STREQ(CGExtractRepSequence(text, cgrepos_file), "0042");
  // The extractors want the start of the key that holds the field, not the start of the record:
  // the fields of key 1 were read from text, those of key 2 are read from text + 55.
  EXPECT_STREQ(CGExtractYear(text + 55, cgrepos_file), "2015");
  EXPECT_STREQ(CGExtractPeriod(text + 55, cgrepos_file), "06");
  EXPECT_STREQ(CGExtractSchemeRule(text + 55, cgrepos_file), "0002");
  EXPECT_STREQ(CGExtractChargeCode(text + 55, cgrepos_file), "AB  0007");
  EXPECT_STREQ(CGExtractChargeCode("XY  0003rest", 611), "XY  0003");
  // The rule and rate tables' fields.
  EXPECT_STREQ(CGExtractSchemeCode("AB  0001rest", 609), "AB  ");
  EXPECT_STREQ(CGExtractRateCode("RATE1       0002rest", 613), "RATE1       ");
  // The table number decides where the sequence lies: after the 12 characters of the rate code for
  // 613, after the 8 of the charge code for 611. The same text with the wrong number would yield
  // other characters.
  EXPECT_STREQ(CGExtractSequence("RATE1       0002rest", 613), "0002");
  EXPECT_STREQ(CGExtractSequence("XY  00030004rest", 611), "0004");
  // The number -1 stands for an entity-scheme text such as key 3, which begins with the qualifier
  // and has no active flag or class ahead of it.
  EXPECT_STREQ(CGExtractEntityQualifier(text + 78, -1), "OPORD");
  const std::string entity = CGExtractEntityKey(text + 78, -1);
  EXPECT_EQ(entity, CGExtractEntityKey(text, cgrepos_file));
  // The scheme of key 2 and of the entity-scheme text is the same.
  const std::string scheme = CGExtractChargeScheme(text + 55, cgrepos_file);
  EXPECT_EQ(scheme, "AB  ");
  EXPECT_EQ(scheme, CGExtractChargeScheme(text + 78, -1));
  // A number the extractor does not know: "File not defined" and nothing.
  company.script("<ENTER>\n<ENTER>\n");
  // An unknown number gives an empty text, or '\0' from the extractor that returns a character, so
  // callers still get a value they can compare. The keys scripted above answer the messages raised
  // by these two calls.
  EXPECT_STREQ(CGExtractChargeScheme(text, 612), "");
  EXPECT_EQ(CGExtractActive(text, 0), '\0');
  EXPECT_NE(company.capture().find("CGExtractChargeScheme"), std::string::npos);
}

// Adding to a list numbers the row within its prefix, after the highest
// sequence there; reading by key 1 returns the entity's rows; deleting by
// class erases them.
TEST(ChargeRepository, ListsNumberReadAndErase) {
  // CGRepAddToList returns -1 when the row was added and 0 when it was not, the reverse of the
  // table operations, where -1 is the failure. It also writes the number it chose back into the
  // caller's row, which is why the row's own key is checked next.
  LinkedList* list = CGCreateRepList();
  cgrepos_rec row = list_row("DISC", line_key, "", "first");
  ASSERT_EQ(CGRepAddToList(list, &row), -1);
  EXPECT_EQ(std::string(row.repos_key1), CGRepKey('Y', "DISC", "OPORD", line_key, "0001"));
  cgrepos_rec high = list_row("DISC", line_key, "0007", "seventh");
  // list_try_write stores the row under the key it already has. It leaves a gap here, 0001 then
  // 0007, and the next added row gets 0008: numbering goes on from the highest sequence and does
  // not fill gaps.
  ASSERT_TRUE(list_try_write(list, &high));
  cgrepos_rec next = list_row("DISC", line_key, "", "next");
  ASSERT_EQ(CGRepAddToList(list, &next), -1);
  EXPECT_STREQ(CGExtractRepSequence(next.repos_key1, cgrepos_file), "0008");
  cgrepos_rec other = list_row("SAUT", line_key, "", "tax");
  ASSERT_EQ(CGRepAddToList(list, &other), -1);
  EXPECT_STREQ(CGExtractRepSequence(other.repos_key1, cgrepos_file), "0001");
  // A prefix at 9999 numbers on to "1000", which it holds already.
  for (const char* sequence : {"1000", "9999"}) {
    cgrepos_rec full = list_row("SAUT", "FULL", sequence, "");
    list_try_write(list, &full);
  }
  // The highest sequence is 9999, so the next number is 10000, whose text is "1000". That key is
  // in the list, so the row is refused with 0 and no row is overwritten.
  cgrepos_rec more = list_row("SAUT", "FULL", "", "");
  EXPECT_EQ(CGRepAddToList(list, &more), 0);
  std::vector<std::string> read;
  // The reader takes first by address: it is 1 for the first call, and the later calls go on from
  // the row before. Rows come in key order, 0001, 0007, 0008, and the tax row of the same entity
  // is passed over because its class differs.
  for (int first = 1; CGRepListReadNext(list, 'Y', "DISC", "OPORD", line_key, &row, &first);)
    read.push_back(row.gl_code);
  EXPECT_EQ(read, (std::vector<std::string>{"first", "seventh", "next"}));
  LinkedList* classes = classes_of({"DISC", "SAUT"});
  // Three "DISC" rows and one "SAUT" row of the entity make 4. The two rows left belong to "FULL",
  // whose class is listed but whose entity is another.
  EXPECT_EQ(CGRepDeleteFromList(list, 'Y', classes, "OPORD", line_key), 4);
  EXPECT_EQ(list->record_count, 2);
  CGFreeClassList(classes);
  CGFreeRepList(list);
}

// The round trip of a line's discounts: added to a list, stored, loaded.
TEST(ChargeRepository, StoredAndLoadedBack) {
  fixture::RunCompany company(company_text(""), "charge_repository_round_trip");
  LinkedList* classes = classes_of({"DISC"});
  LinkedList* list = CGCreateRepList();
  cgrepos_rec row = list_row("DISC", line_key, "", "discount");
  ASSERT_EQ(CGRepAddToList(list, &row), -1);
  EXPECT_STREQ(CGExtractRepSequence(row.repos_key1, cgrepos_file), "0001");
  // The last argument says whether the list is emptied afterwards: 1 leaves it with no records,
  // while the next test passes 0 and keeps its two. The return value is the count of rows stored.
  EXPECT_EQ(CGRepCopyToMaster(list, 'Y', classes, "OPORD", line_key, 1), 1);
  EXPECT_EQ(list->record_count, 0);
  char key[121] = "";
  cgrepos_rec stored;
  ASSERT_TRUE(FileRead(cgrepos_file, 1, "F", 1, key, 0, &stored, 0));
  EXPECT_EQ(std::string(stored.repos_key1), "YDISCOPORD" + std::string(line_key) + std::string(26, ' ') + "0001");
  // Loading counts the rows it adds to the list, not the rows it finds in the table. A second load
  // therefore gives 0 and makes no duplicates.
  EXPECT_EQ(CGRepLoadList(list, 'Y', classes, "OPORD", line_key), 1);
  EXPECT_EQ(CGRepLoadList(list, 'Y', classes, "OPORD", line_key), 0);  // held already
  ASSERT_TRUE(list_read(list, "F", 0, nullptr, &row));
  EXPECT_STREQ(row.gl_code, "discount");
  CGFreeRepList(list);
  CGFreeClassList(classes);
}

// Storing replaces the entity's rows of the listed classes, renumbered from
// 0001 per prefix; an empty list only deletes.
TEST(ChargeRepository, CopyToMasterRenumbersAndReplaces) {
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", line_key, 1, "old1") +
                                    repository_row('Y', "DISC", line_key, 2, "old2") +
                                    repository_row('Y', "SAUT", line_key, 1, "tax") +
                                    repository_row('Y', "DISC", "ORD1         2", 1, "other line")),
                       "charge_repository_copy");
  LinkedList* classes = classes_of({"DISC"});
  LinkedList* list = CGCreateRepList();
  // The list holds sequences 3 and 7 to show that the stored numbers come from the order of the
  // rows and not from their keys: they are stored as 0001 and 0002.
  for (auto [sequence, gl] : {std::pair{"0003", "third"}, std::pair{"0007", "seventh"}}) {
    cgrepos_rec row = list_row("DISC", line_key, sequence, gl);
    list_try_write(list, &row);
  }
  EXPECT_EQ(CGRepCopyToMaster(list, 'Y', classes, "OPORD", line_key, 0), 2);
  EXPECT_EQ(list->record_count, 2);  // the list keeps its own numbers
  EXPECT_EQ(stored_rows(),
            "YDISCORD1         1/0001:third;YDISCORD1         1/0002:seventh;YDISCORD1         2/0001:other line;"
            "YSAUTORD1         1/0001:tax;");
  // With nothing in the list the old rows of the listed classes are still deleted, and the result
  // 0 counts rows stored, so it does not mean that the table was left alone. A caller that must
  // keep the stored charges must not pass an empty list.
  CGClearRepList(list);
  EXPECT_EQ(CGRepCopyToMaster(list, 'Y', classes, "OPORD", line_key, 1), 0);
  EXPECT_EQ(stored_rows(), "YDISCORD1         2/0001:other line;YSAUTORD1         1/0001:tax;");
  CGFreeRepList(list);
  CGFreeClassList(classes);
}

// A write that fails (the SAUT row's key is stored, and SAUT rows are not
// replaced) leaves the entity's stored rows as they were, with or without a
// transaction of the caller's around the call.
TEST(ChargeRepository, FailedCopyToMasterKeepsTheStoredRows) {
  // Three old "DISC" rows stand against two new ones, so a half-done replacement would show both
  // in the count and in the G/L codes.
  const std::string before = company_text(repository_row('Y', "DISC", line_key, 1, "old1") +
                                          repository_row('Y', "DISC", line_key, 2, "old2") +
                                          repository_row('Y', "DISC", line_key, 3, "old3") +
                                          repository_row('Y', "SAUT", line_key, 1, "tax"));
  fixture::RunCompany company(before, "charge_repository_copy_fails");
  const std::string stored = stored_rows();
  LinkedList* classes = classes_of({"DISC"});
  LinkedList* list = CGCreateRepList();
  // The class list names "DISC" only. The two "DISC" rows can be stored once the old ones are
  // gone, but the "SAUT" row is numbered 0001, a key the table still holds, so the failure comes
  // after deletes and writes have been done.
  for (const char* charge_class : {"DISC", "DISC", "SAUT"}) {
    cgrepos_rec row = list_row(charge_class, line_key, "", "new");
    CGRepAddToList(list, &row);
  }
  EXPECT_EQ(CGRepCopyToMaster(list, 'Y', classes, "OPORD", line_key, 0), -1);
  EXPECT_EQ(stored_rows(), stored);
  EXPECT_NE(fixture::run_log_text().find("CGRepCopyToMaster - Write failed"), std::string::npos);

  // Inside the caller's transaction only the work of the failed call is undone: the transaction
  // stays open, its commit succeeds, and the rows are the same before and after it. The list is
  // emptied here in spite of the failure, because the last argument is 1, so a caller that wants
  // to try again must pass 0.
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(CGRepCopyToMaster(list, 'Y', classes, "OPORD", line_key, 1), -1);
  EXPECT_EQ(list->record_count, 0);
  EXPECT_EQ(stored_rows(), stored);
  EXPECT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(stored_rows(), stored);
  CGFreeRepList(list);
  CGFreeClassList(classes);
}

// Adding numbers each prefix on from its highest stored sequence; a prefix
// whose next number needs a fifth digit cannot take more rows.
TEST(ChargeRepository, AddToMasterNumbersAfterTheHighest) {
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", line_key, 1, "a") +
                                    repository_row('Y', "DISC", line_key, 4, "d") +
                                    repository_row('Y', "DISC", "FULL", 1000, "") +
                                    repository_row('Y', "DISC", "FULL", 9999, "")),
                       "charge_repository_add");
  LinkedList* list = CGCreateRepList();
  // The sequences in the list serve only as its order. The stored rows end at 0004, so 0001 and
  // 0002 become 0005 and 0006, and the tax row goes from 0009 to 0001 because its prefix has no
  // stored row.
  for (auto [sequence, gl] : {std::pair{"0001", "e"}, std::pair{"0002", "f"}}) {
    cgrepos_rec row = list_row("DISC", line_key, sequence, gl);
    list_try_write(list, &row);
  }
  cgrepos_rec tax = list_row("SAUT", line_key, "0009", "tax");
  list_try_write(list, &tax);
  EXPECT_EQ(CGRepAddToMaster(list, 1), 3);
  EXPECT_EQ(list->record_count, 0);
  const std::string rows = stored_rows();
  EXPECT_NE(rows.find("YDISCORD1         1/0005:e;YDISCORD1         1/0006:f;"), std::string::npos) << rows;
  EXPECT_NE(rows.find("YSAUTORD1         1/0001:tax;"), std::string::npos) << rows;

  // The sequence is left blank in the key because the prefix alone is looked up. After 0006 the
  // answer is 7; for "FULL", which ends at 9999, it is -1, so callers must test the result before
  // they build a key from it.
  EXPECT_EQ(CGRepNextSequence(CGRepKey('Y', "DISC", "OPORD", line_key, ""), 1), 7);
  EXPECT_EQ(CGRepNextSequence(CGRepKey('Y', "DISC", "OPORD", "FULL", ""), 1), -1);
  cgrepos_rec full = list_row("DISC", "FULL", "0001", "");
  list_try_write(list, &full);
  EXPECT_EQ(CGRepAddToMaster(list, 0), -1);
  EXPECT_NE(fixture::run_log_text().find("CGRepAddToMaster - Write failed"), std::string::npos);
  CGFreeRepList(list);
}

// A stored row of the entity held by another user: storing the list is
// refused whole (the rows deleted before it was met come back) and the
// refusal is logged.
TEST(ChargeRepository, CopyToMasterRefusedWholeWhenAStoredRowIsHeld) {
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", line_key, 1, "old1") +
                                           repository_row('Y', "DISC", line_key, 2, "old2")),
                              "charge_repository_copy_held");
  const std::string stored = stored_rows();
  LinkedList* classes = classes_of({"DISC"});
  LinkedList* list = CGCreateRepList();
  cgrepos_rec row = list_row("DISC", line_key, "", "new");
  CGRepAddToList(list, &row);
  const std::string path = std::string(FilePrefix(cgrepos_file)) + FileName(cgrepos_file);
  // The held row is the second of the two, so 0001 has been deleted by the time 0002 is refused.
  // Holding the first row instead would not show that the earlier delete is taken back.
  fixture::while_row_held_elsewhere(path, CGRepKey('Y', "DISC", "OPORD", line_key, "0002"), [&] {
    EXPECT_EQ(CGRepCopyToMaster(list, 'Y', classes, "OPORD", line_key, 0), -1);
  });
  EXPECT_EQ(stored_rows(), stored);
  EXPECT_NE(fixture::run_log_text().find("CGRepCopyToMaster - Write failed"), std::string::npos);
  CGFreeRepList(list);
  CGFreeClassList(classes);
}

// Storing or deleting one line's charges takes no lock on the row that
// follows them, another line's, which another user's document may hold.
TEST(ChargeRepository, TheNextEntitysRowHeldElsewhereStopsNothing) {
  // This entity comes directly after line_key in key order, so a walk over the rows of line_key
  // meets its row next. That walk has to recognise the end without locking the row it stops at.
  const char* const next_line = "ORD1         2";
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", line_key, 1, "old1") +
                                           repository_row('Y', "DISC", line_key, 2, "old2") +
                                           repository_row('Y', "DISC", next_line, 1, "other")),
                              "charge_repository_next_held");
  LinkedList* classes = classes_of({"DISC"});
  LinkedList* list = CGCreateRepList();
  cgrepos_rec row = list_row("DISC", line_key, "", "new");
  CGRepAddToList(list, &row);
  const std::string path = std::string(FilePrefix(cgrepos_file)) + FileName(cgrepos_file);
  fixture::while_row_held_elsewhere(path, CGRepKey('Y', "DISC", "OPORD", next_line, "0001"), [&] {
    // Both calls run while the other row is held: the store replaces two rows by one, and the
    // delete then finds just that one. stored_rows also works here, so a plain read is not stopped
    // by the hold.
    EXPECT_EQ(CGRepCopyToMaster(list, 'Y', classes, "OPORD", line_key, 0), 1);
    EXPECT_EQ(stored_rows(), "YDISCORD1         1/0001:new;YDISCORD1         2/0001:other;");
    EXPECT_EQ(CGRepDeleteMaster('Y', classes, "OPORD", line_key), 1);
  });
  EXPECT_EQ(stored_rows(), "YDISCORD1         2/0001:other;");
  CGFreeRepList(list);
  CGFreeClassList(classes);
}

// A list whose second prefix cannot be numbered (its stored rows go up to
// 9999) stores none of its rows, with or without a transaction of the
// caller's around the call: the first prefix's rows are not left behind.
TEST(ChargeRepository, FailedAddToMasterStoresNoneOfTheList) {
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", line_key, 1, "a") +
                                           repository_row('Y', "DISC", "ZFULL", 9999, "")),
                              "charge_repository_add_fails");
  const std::string stored = stored_rows();
  for (const bool in_transaction : {false, true}) {
    LinkedList* list = CGCreateRepList();
    // "ZFULL" sorts after "ORD1", so the row for line_key can already be numbered 0002 when the
    // second prefix proves to be full. With a name that sorts first, there would be no earlier row
    // to undo.
    for (const char* entity : {line_key, "ZFULL"}) {
      cgrepos_rec row = list_row("DISC", entity, "0001", "new");
      list_try_write(list, &row);
    }
    if (in_transaction) {
      ASSERT_EQ(dbi_beginx(), 0);
    }
    EXPECT_EQ(CGRepAddToMaster(list, 1), -1) << in_transaction;
    EXPECT_EQ(list->record_count, 0);
    // The first check runs while the caller's transaction is still open and the one after the
    // commit when it has ended: the call itself must take its rows back, since the caller commits
    // after the failure.
    EXPECT_EQ(stored_rows(), stored) << in_transaction;
    if (in_transaction) {
      EXPECT_EQ(dbi_commitx(), 0);
    }
    EXPECT_EQ(stored_rows(), stored) << in_transaction;
    CGFreeRepList(list);
  }
}

// A store that fails inside the caller's transaction, with an operator
// present: the failure is logged at once but shown only once the
// transaction has ended, never while it holds its rows.
TEST(ChargeRepository, AFailedStoreIsShownOnceTheCallersTransactionEnds) {
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", "ZFULL", 9999, "")),
                              "charge_repository_told_after", {}, "<ENTER>\n");
  // An attended run shows messages on the screen and waits for a key, which the scripted <ENTER>
  // supplies. The setting is turned off again at the end so that it does not carry over to later
  // tests.
  set_run_attended(true);
  LinkedList* list = CGCreateRepList();
  cgrepos_rec row = list_row("DISC", "ZFULL", "0001", "new");
  list_try_write(list, &row);
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(CGRepAddToMaster(list, 1), -1);
  EXPECT_NE(fixture::run_log_text().find("CGRepAddToMaster - Write failed"), std::string::npos);
  EXPECT_EQ(company.capture().find("CGRepAddToMaster - Write failed"), std::string::npos) << company.capture();
  EXPECT_EQ(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("CGRepAddToMaster - Write failed"), std::string::npos) << company.capture();
  set_run_attended(false);
  CGFreeRepList(list);
}

// Deleting by list deletes every row found and reports the missing ones.
TEST(ChargeRepository, DeleteFromMasterUsingList) {
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", line_key, 1, "a") +
                                    repository_row('Y', "DISC", line_key, 3, "c") +
                                    repository_row('Y', "DISC", line_key, 4, "d")),
                       "charge_repository_delete_list");
  LinkedList* list = CGCreateRepList();
  for (const char* sequence : {"0001", "0002", "0003"}) {
    cgrepos_rec row = list_row("DISC", line_key, sequence, "");
    list_try_write(list, &row);
  }
  // Rows 0001 and 0003 are deleted although 0002 is missing between them, and the result is still
  // -1. Unlike CGRepCopyToMaster, a failure here does not mean that the table is unchanged; the
  // log names the key that was not found.
  EXPECT_EQ(CGRepDeleteFromMasterUsingList(list, 1), -1);
  EXPECT_EQ(list->record_count, 0);
  EXPECT_EQ(stored_rows(), "YDISCORD1         1/0004:d;");
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("CGRepDeleteFromMasterUsingList - Read failed " +
                     std::string(CGRepKey('Y', "DISC", "OPORD", line_key, "0002"))),
            std::string::npos)
      << log;
  CGFreeRepList(list);
}

// Replacing deletes the first list's rows and adds the second's; a side
// that failed makes the whole result a failure, not a smaller count.
TEST(ChargeRepository, ReplaceMasterFailsWhenEitherSideFails) {
  // Both cases run on the same table, so the second starts from what the first left: 0002, 0003
  // and 0004. Reordering the cases would change the expected rows.
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", line_key, 1, "a") +
                                    repository_row('Y', "DISC", line_key, 2, "b")),
                       "charge_repository_replace");
  struct Case {
    const char* to_delete;  // sequences of the rows to delete
    int result;
    const char* stored;
  } cases[] = {
      {"0001", 3, "YDISCORD1         1/0002:b;YDISCORD1         1/0003:new;YDISCORD1         1/0004:new;"},
      {"0009", -1,
       "YDISCORD1         1/0002:b;YDISCORD1         1/0003:new;YDISCORD1         1/0004:new;"
       "YDISCORD1         1/0005:new;YDISCORD1         1/0006:new;"},
  };
  for (const Case& c : cases) {
    LinkedList* to_delete = CGCreateRepList();
    LinkedList* to_add = CGCreateRepList();
    cgrepos_rec gone = list_row("DISC", line_key, c.to_delete, "");
    list_try_write(to_delete, &gone);
    for (const char* sequence : {"0001", "0002"}) {
      cgrepos_rec row = list_row("DISC", line_key, sequence, "new");
      list_try_write(to_add, &row);
    }
    // In the first case one row deleted and two added make 3. In the second, 0009 is not stored,
    // so the result is -1, yet the two new rows are added as 0005 and 0006. After a failure a
    // caller cannot take the additions as undone.
    EXPECT_EQ(CGRepReplaceMaster(to_delete, to_add, 1, 1), c.result) << c.to_delete;
    EXPECT_EQ(stored_rows(), c.stored) << c.to_delete;
    CGFreeRepList(to_delete);
    CGFreeRepList(to_add);
  }
}

TEST(ChargeRepository, DeleteMasterRemovesTheEntitysRowsOfEachClass) {
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", line_key, 1) +
                                    repository_row('Y', "DISC", line_key, 2) +
                                    repository_row('Y', "DISC", "ORD1         2", 1) +
                                    repository_row('Y', "SAUT", line_key, 1) + repository_row('N', "DISC", line_key, 1)),
                       "charge_repository_delete");
  LinkedList* classes = classes_of({"DISC"});
  EXPECT_EQ(CGRepDeleteMaster('Y', classes, "OPORD", line_key), 2);
  EXPECT_EQ(stored_rows(), "NDISCORD1         1/0001:;YDISCORD1         2/0001:;YSAUTORD1         1/0001:;");
  // Finding no row is not a failure: the count is 0. Once "SAUT" joins the list the next call
  // gives 1, for the tax row alone, as no active "DISC" row is left.
  EXPECT_EQ(CGRepDeleteMaster('Y', classes, "OPORD", line_key), 0);
  CGAddClass(classes, "SAUT");
  EXPECT_EQ(CGRepDeleteMaster('Y', classes, "OPORD", line_key), 1);
  CGFreeClassList(classes);
}

// Marking inactive turns each active row into an inactive one; a second
// marking meets the inactive rows' keys and stops.
TEST(ChargeRepository, MarkMasterInactive) {
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", line_key, 1, "a") +
                                    repository_row('Y', "DISC", line_key, 2, "b")),
                       "charge_repository_inactive");
  LinkedList* classes = classes_of({"DISC"});
  // Only the first character of key 1 changes, from 'Y' to 'N'; class, entity and sequence stay,
  // so the rows keep their numbers.
  EXPECT_EQ(CGRepMarkMasterInactive(classes, "OPORD", line_key), 2);
  EXPECT_EQ(stored_rows(), "NDISCORD1         1/0001:a;NDISCORD1         1/0002:b;");
  // An active row 0001 is stored beside the inactive 0001 of the first marking. Turning it
  // inactive would give it the key that the older row holds.
  cgrepos_rec again = list_row("DISC", line_key, "0001", "again");
  ASSERT_TRUE(FileWrite(cgrepos_file, 2, &again, 0));
  EXPECT_EQ(CGRepMarkMasterInactive(classes, "OPORD", line_key), -1);
  EXPECT_NE(fixture::run_log_text().find("CGRepMarkMasterInactive Duplicate Key - Break Out"), std::string::npos);
  CGFreeClassList(classes);
}

// Marking inactive and copying to another entity stand or fall whole: a
// row held elsewhere, or a key already taken half way, leaves the table as
// it was.
TEST(ChargeRepository, MarkingAndCopyingAreUndoneWhenTheyStopHalfWay) {
  const std::string rows = repository_row('Y', "DISC", line_key, 1, "a") + repository_row('Y', "DISC", line_key, 2, "b");
  {
    fixture::RunCompany company(company_text(rows), "charge_repository_inactive_held");
    const std::string stored = stored_rows();
    LinkedList* classes = classes_of({"DISC"});
    const std::string path = std::string(FilePrefix(cgrepos_file)) + FileName(cgrepos_file);
    // Row 0001 can be turned inactive before the held 0002 stops the marking, so the comparison
    // below shows that a change already made is reversed.
    fixture::while_row_held_elsewhere(path, CGRepKey('Y', "DISC", "OPORD", line_key, "0002"), [&] {
      EXPECT_EQ(CGRepMarkMasterInactive(classes, "OPORD", line_key), -1);
    });
    EXPECT_EQ(stored_rows(), stored);
    EXPECT_NE(fixture::run_log_text().find("CGRepMarkMasterInactive - Delete failed"), std::string::npos);
    CGFreeClassList(classes);
  }
  {
    // The target entity holds sequence 2 only. Copying keeps the sequences, so the first row finds
    // its key free and the second does not, which puts the failure half way.
    fixture::RunCompany company(company_text(rows + repository_row('Y', "DISC", "INV9         1", 2, "x")),
                                "charge_repository_copy_taken");
    const std::string stored = stored_rows();
    LinkedList* classes = classes_of({"DISC"});
    EXPECT_EQ(CGRepCopyMaster('Y', classes, "OPORD", line_key, "OPORD", "INV9         1"), -1);
    EXPECT_EQ(stored_rows(), stored);
    CGFreeClassList(classes);
  }
}

// Copying rows to another entity keeps every field but key 1; copying to
// the same entity copies nothing.
TEST(ChargeRepository, CopyMasterToAnotherEntity) {
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", line_key, 1, "a") +
                                    repository_row('Y', "DISC", line_key, 2, "b")),
                       "charge_repository_copy_master");
  LinkedList* classes = classes_of({"DISC"});
  // The same source and target give 0 with a line in the log, not -1: callers see it as nothing
  // copied.
  EXPECT_EQ(CGRepCopyMaster('Y', classes, "OPORD", line_key, "OPORD", line_key), 0);
  EXPECT_NE(fixture::run_log_text().find("Same Keys!"), std::string::npos);
  EXPECT_EQ(CGRepCopyMaster('Y', classes, "OPORD", line_key, "OPORD", "INV9         1"), 2);
  EXPECT_EQ(stored_rows(),
            "YDISCINV9         1/0001:a;YDISCINV9         1/0002:b;YDISCORD1         1/0001:a;"
            "YDISCORD1         1/0002:b;");
  cgrepos_rec copy;
  int first = 1;
  ASSERT_EQ(CGRepReadNext(1, 'Y', "DISC", "OPORD", "INV9         1", &copy, &first), 1);
  // The copy's key 3 still names the source entity, so a read by entity and scheme finds the
  // copies under "ORD1         1" and not under "INV9         1". Reads for the new entity have to
  // use key 1.
  EXPECT_EQ(std::string(copy.repos_key3), CGEntitySchemeKey("OPORD", line_key, "SCH1"));
  EXPECT_EQ(CGRepCopyMaster('Y', classes, "OPORD", line_key, "OPORD", "INV9         1"), -1);
  CGFreeClassList(classes);
}

// Reads by key 1 stop at the first row that does not match; reads by key 2
// and 3 return a row of exactly the key first.
TEST(ChargeRepository, ReadsByEachKey) {
  fixture::RunCompany company(company_text(repository_row('Y', "DISC", "A", 1, "a1") +
                                    repository_row('Y', "DISC", "B", 1, "b1") +
                                    repository_row('Y', "SAUT", "A", 1, "ta") + repository_row('N', "DISC", "A", 1, "n")),
                       "charge_repository_reads");
  const auto read_all = [](auto read) {
    std::string found;
    cgrepos_rec row;
    // Each read starts with first at 1 and runs until the reader returns 0, so the text shows both
    // which rows match and the order they come in.
    for (int first = 1; read(&row, &first);) found += std::string(row.gl_code) + ";";
    return found;
  };
  EXPECT_EQ(read_all([](cgrepos_rec* row, int* first) {
              return CGRepReadNext(1, 'Y', "DISC", "OPORD", "", row, first);
            }),
            "a1;b1;");
  // An empty class matches any class, but the walk still ends at the first row that does not fit.
  // After a1 comes b1 of entity B, so the tax row ta of entity A, further on in key order, is not
  // reached. To get all classes of an entity, read once for each class.
  EXPECT_EQ(read_all([](cgrepos_rec* row, int* first) {
              return CGRepReadNext(1, 'Y', "", "OPORD", "A", row, first);
            }),
            "a1;");
  // All four rows share key 2, which holds neither the active flag nor the entity, so inactive
  // rows come back as well. They follow the order of the fixture text, not that of key 1, where n
  // would be first.
  EXPECT_EQ(read_all([](cgrepos_rec* row, int* first) {
              return CGRepReadNextByPeriod(1, "2015", "01", "SCH1", "0001", "SCH10001", row, first);
            }),
            "a1;b1;ta;n;");
  // Key 3 holds qualifier, entity and scheme only. The read therefore returns entity A's rows
  // across classes and active flags and leaves out b1; a caller that wants active rows must test
  // the flag itself.
  EXPECT_EQ(read_all([](cgrepos_rec* row, int* first) {
              return CGRepReadNextByEntityScheme(1, "OPORD", "A", "SCH1", row, first);
            }),
            "a1;ta;n;");
}

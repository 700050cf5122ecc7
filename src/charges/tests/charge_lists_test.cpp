// The charge engine's work lists: class lists, scheme lists built from
// option and scheme groups, entity lists, and the trace of typed values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/printlog.h"
#include "src/charges/engine_memory.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/token_value.h"
#include "tools/run_company.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Ties an option to a scheme group; an option with several rows draws on several groups.
std::string option_row(const char* option, const char* group) {
  return std::string("row\noption_name \"") + option + "\"\ngroup_name \"" + group + "\"\n";
}

// Kind "S" makes the member a scheme and "G" a nested group; another letter is a fault in the
// table.
std::string member_row(const char* group, const char* member, const char* kind) {
  return std::string("row\ngroup_name \"") + group + "\"\nmember \"" + member + "\"\nkind \"" + kind + "\"\n";
}

std::string scheme_row(const char* code, const char* charge_class, const char* level, const char* priority) {
  return std::string("row\nscheme_code \"") + code + "\"\ncharge_class \"" + charge_class + "\"\nlevel \"" + level +
         "\"\npriority \"" + priority + "\"\n";
}

// G1 holds A and G2, G2 holds B and G1 again, and the schemes a list leaves
// out; G3 names A a second time.
std::string groups_fixture() {
  // Insertion order and reading order differ on purpose: A has priority 02 and comes before B with
  // 01. O1 has the lowest priority, 00, but level O. ZZZZ has no scheme row, and G5 uses the
  // unknown kind Q, so the options "missing" and "bad_kind" each run into one fault.
  return "table cgoptnam.m\n" + option_row("op_order_entry", "G1") + option_row("two_groups", "G1") +
         option_row("two_groups", "G3") + option_row("missing", "G4") + option_row("bad_kind", "G5") +
         "table cggrpsch.m\n" + member_row("G1", "A", "S") + member_row("G1", "G2", "G") +
         member_row("G2", "B", "S") + member_row("G2", "G1", "G") + member_row("G2", "M1", "S") +
         member_row("G2", "X1", "S") + member_row("G2", "XM1", "S") + member_row("G2", "T1", "S") +
         member_row("G3", "A", "S") + member_row("G3", "O1", "S") + member_row("G4", "ZZZZ", "S") +
         member_row("G5", "A", "Q") + "table cgchgsch.m\n" + scheme_row("A", "DISC", "L", "02") +
         scheme_row("B", "DISC", "L", "01") + scheme_row("M1", "DISC", "L", "M") +
         scheme_row("X1", "DISC", "L", "X") + scheme_row("XM1", "DISC", "L", "XM") +
         scheme_row("T1", "SAUT", "L", "01") + scheme_row("O1", "DISC", "O", "00");
}

// The scheme codes of a list in its order.
std::string scheme_codes(LinkedList* list) {
  std::string codes;
  char entry[cg_scheme_entry_size], key[cg_scheme_key_size + 1];
  // Mode "F" starts at the first entry and "N" goes on from there; a result of 0 ends the loop, at
  // once for an empty list.
  for (const char* mode = "F"; CGReadScheme(list, mode, key, entry); mode = "N") {
    // Each buffer has room for the fixed width and a terminator: 4, 1, 4 and 4 characters. The
    // codes keep their blanks, which is why the expected texts read "B   ;".
    char charge_class[5], level[2], priority[5], scheme[5];
    CGSplitSchemeEntry(entry, charge_class, level, priority, scheme);
    codes += std::string(scheme) + ";";
  }
  return codes;
}

}  // namespace

TEST(ChargeLists, ClassListsKeepTheirOrder) {
  LinkedList* classes = CGCreateClassList();
  char found[5] = "DISC";
  // A search in the empty list gives 0. The list functions report success as -1, so results must
  // not be tested for being greater than 0.
  EXPECT_EQ(CGReadClass(classes, "D", found), 0);
  CGAddClass(classes, "DISC");
  CGAddClass(classes, "SAUT");
  std::string walked;
  // The flag asks for the first class. It is 1 again after the walk has run out, so the same
  // variable can start another walk.
  int first = 1;
  while (CGNextClass(classes, found, &first)) walked += std::string(found) + ";";
  EXPECT_EQ(walked, "DISC;SAUT;");
  EXPECT_EQ(first, 1);
  std::strcpy(found, "SAUT");
  EXPECT_EQ(CGReadClass(classes, "D", found), -1);
  // Mode "L" reads the last class, which is also SAUT, while "D" looks for the class given in the
  // buffer.
  EXPECT_EQ(CGReadClass(classes, "L", found), -1);
  EXPECT_STREQ(found, "SAUT");
  EXPECT_EQ(CGRemoveClass(classes, "DISC"), -1);
  EXPECT_EQ(CGRemoveClass(classes, "DISC"), 0);
  EXPECT_EQ(classes->record_count, 1);
  // Clearing empties the list but keeps it usable: the read below still works and finds nothing.
  // Only the free call ends it.
  CGClearClassList(classes);
  EXPECT_EQ(CGReadClass(classes, "F", found), 0);
  CGFreeClassList(classes);
}

// Nested groups are expanded once each, so a cycle adds nothing; schemes of
// other classes and of priorities "M", "X" and "XM" stay out; the list reads
// by class, level and priority. The trace dump shows it.
TEST(ChargeLists, SchemeListsFromOptionGroups) {
  setenv("VORDACGDEBUG", "Y", 1);
  fixture::RunCompany company(groups_fixture(), "charge_lists_schemes");
  LinkedList* classes = CGCreateClassList();
  CGAddClass(classes, "DISC");
  LinkedList* schemes = CGBuildSchemeList("op_order_entry", classes);
  ASSERT_NE(schemes, nullptr);
  // G1 gives A and G2, and G2 gives B and G1 again, which is not expanded a second time. M1, X1
  // and XM1 drop out by priority and T1 by its class SAUT. B comes first because 01 sorts before
  // 02.
  EXPECT_EQ(scheme_codes(schemes), "B   ;A   ;");
  testing::internal::CaptureStderr();
  PopChgSchemeList(schemes);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "PopChgSchemeList: Number of schemes in list [2]\n"
            "Link   1: Class [DISC] Type [L] Priority [01  ] Scheme [B   ]\n"
            "Link   2: Class [DISC] Type [L] Priority [02  ] Scheme [A   ]\n");
  CGFreeSchemeList(schemes);

  schemes = CGBuildSchemeList("two_groups", classes);
  ASSERT_NE(schemes, nullptr);
  // G3 names A again, yet it appears once. O1 comes last in spite of priority 00, because the
  // level is compared before the priority and L sorts before O.
  EXPECT_EQ(scheme_codes(schemes), "B   ;A   ;O1  ;");
  CGFreeSchemeList(schemes);
  schemes = CGBuildSchemeList("no_such_option", classes);
  // An option without groups gives an empty list, not null. Null is kept for faulty tables, so
  // callers can tell the two apart.
  ASSERT_NE(schemes, nullptr);
  EXPECT_EQ(schemes->record_count, 0);
  CGFreeSchemeList(schemes);
  CGFreeClassList(classes);
}

TEST(ChargeLists, SchemeListFailures) {
  fixture::RunCompany company(groups_fixture(), "charge_lists_failures");
  LinkedList* classes = CGCreateClassList();
  CGAddClass(classes, "DISC");
  // One bad member refuses the whole list instead of leaving out that scheme.
  EXPECT_EQ(CGBuildSchemeList("missing", classes), nullptr);
  EXPECT_EQ(CGBuildSchemeList("bad_kind", classes), nullptr);
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find("Charge scheme ZZZZ does not exist"), std::string::npos) << log;
  EXPECT_NE(log.find("Scheme group row G5"), std::string::npos) << log;
  CGFreeClassList(classes);
}

TEST(ChargeLists, SchemeEntriesAndRemoval) {
  char entry[cg_scheme_entry_size];
  // Filled with a visible character, so that a blank or a terminator the function fails to write
  // would show in the comparison.
  std::memset(entry, 'x', sizeof entry);
  CGSchemeEntry(entry, "DISC", "L", "1", "AB");
  // Class DISC, level L, then the priority and the scheme code, each padded to four characters: 13
  // in all, without separators.
  EXPECT_STREQ(entry, "DISCL1   AB  ");
  EXPECT_EQ(entry[cg_scheme_entry_size - 1], '\0');
  LinkedList* schemes = CGCreateSchemeList();
  EXPECT_EQ(CGAddScheme(schemes, entry), -1);
  // An equal entry is refused with 0, so one removal below is enough to take the scheme out.
  EXPECT_EQ(CGAddScheme(schemes, entry), 0);
  EXPECT_EQ(CGRemoveScheme(schemes, "DISCL1   AB  "), -1);
  EXPECT_EQ(CGRemoveScheme(schemes, "DISCL1   AB  "), 0);
  CGFreeSchemeList(schemes);
}

// Entries are found by table and key or by table; each holds a row copy
// that goes with it.
TEST(ChargeLists, EntityListsOwnTheirRows) {
  LinkedList* entities = CGCreateEntityList();
  for (const char* key : {"ORD1         1", "ORD1         2", "ORD1"}) {
    cg_entity_rec entry{};
    // The two line keys are longer than the four characters of ORD1, so they go under the detail
    // table and the bare order number under the header table.
    CGEntityEntry(&entry, std::strlen(key) > 4 ? "sop_order_detail" : "sop_order_header", key);
    // The row must come from the engine's allocator, as it passes to the list, which releases it
    // with the entry; the test never frees it. The longest key has 14 characters and fits the 16
    // bytes with its terminator.
    entry.row = static_cast<char*>(CGAlloc(1, 16));
    std::snprintf(entry.row, 16, "%s", key);
    CGAddEntity(entities, &entry);
  }
  cg_entity_rec probe{};
  CGEntityEntry(&probe, "sop_order_detail", "ORD1         2");
  // Points at the start of the probe, where the table name is followed by the key, so that one
  // pointer serves a search on both.
  char* wanted = probe.table_name;
  cg_entity_rec found;
  ASSERT_EQ(CGReadEntity(entities, "D", 0, wanted, &found), -1);
  EXPECT_STREQ(found.row, "ORD1         2");
  char table[21], key[41];
  CGSplitEntityEntry(&found, table, key);
  EXPECT_EQ(std::string(table), "sop_order_detail    ");
  // The table name is padded to 20 characters and the key to 40: 14 of its own and 26 blanks.
  EXPECT_EQ(std::string(key), "ORD1         2" + std::string(26, ' '));
  // With 1 in place of 0 the search goes by table name alone, so no key is needed.
  ASSERT_EQ(CGReadEntity(entities, "D", 1, const_cast<char*>("sop_order_header"), &found), -1);
  EXPECT_STREQ(found.row, "ORD1");
  EXPECT_EQ(CGRemoveEntity(entities, 0, wanted), -1);
  EXPECT_EQ(CGRemoveEntity(entities, 0, wanted), 0);
  EXPECT_EQ(entities->record_count, 2);
  // Two entries are left here, and their rows go with the list.
  CGFreeEntityList(entities);
}

TEST(ChargeLists, TokenValueTrace) {
  setenv("VORDACGDEBUG", "Y", 1);
  TokenValue flag{}, odd{}, text{};
  // A boolean need not be 1: the value 5 is shown as TRUE.
  tv_set_integer(flag, tvtype::boolean, 5);
  // A type letter the trace does not know is shown as question marks instead of a value.
  odd.type = 'X';
  // The text is a copy from the engine's allocator, because CGFreeTokenValue releases it later; a
  // literal could not be passed here.
  tv_set_text(text, CGStrDup("abc"));
  testing::internal::CaptureStderr();
  DisplayTokenValue(&flag, "flag");
  DisplayTokenValue(&odd, "odd");
  DisplayTokenValue(&text, "text");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "DisplayTokenValue: BOOLEAN: flag : TRUE\n"
            "DisplayTokenValue: UNKNOWN TYPE: odd : ????\n"
            "DisplayTokenValue: STRING: text : abc\n");
  CGFreeTokenValue(&text);
  // Freeing a text also resets the type to U, so the value no longer counts as a string.
  EXPECT_EQ(text.type, 'U');
  CGFreeTokenValue(&flag);  // other types stay
  EXPECT_EQ(flag.type, 'B');
}

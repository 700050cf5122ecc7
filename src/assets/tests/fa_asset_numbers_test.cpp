// Asset numbers: the next number past other pending templates, the peek
// that stores nothing, the refusals of the counter, component numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/globals/globals.h"
#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_asset_numbers.h"
#include "src/assets/fixed_assets/fa_template_row.h"
#include "src/datafile/settings/syskeys.h"
#include "src/assets/fixed_assets/fa_template_numbers.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// Three templates hold the numbers 43 to 45, T00002 with status 1 and the others with status 0,
// and asset 7 is on file. The caller's counter decides where a search starts: from 41 the number
// 42 is still free, from 42 the first candidate is already held by T00001.
std::string numbers_company(const char* falastno) {
  return std::string("system FAFILESDD \"fa/\"\nsystem FALASTNO \"") + falastno + R"("
table fatemp.m
row
template_no "T00001  "
asset_no "0000000043    "
template_status "0"
row
template_no "T00002  "
asset_no "0000000044    "
template_status "1"
row
template_no "T00003  "
asset_no "0000000045    "
template_status "0"
table famast.m
row
asset_number "0000000007    "
next_component 1
)";
}

// Only the template number is filled in, padded with blanks to eight characters as the rows above
// hold it; the rest of the row stays zero.
fatemp_rec template_numbered(const char* number) {
  fatemp_rec row{};
  std::snprintf(row.template_no, sizeof row.template_no, "%-8s", number);
  return row;
}

// The counter is kept as ten digits and twenty blanks. Comparing with this tail shows that a
// stored number keeps the full thirty characters.
const std::string kBlanks20(20, ' ');

}  // namespace

TEST(FaAssetNumbers, NextSkipsOtherPendingTemplatesAndPeekStoresNothing) {
  fixture::RunCompany company(numbers_company("0000000041                    "), "fa_asset_next");
  char number[11] = {};
  ASSERT_EQ(fa_asset_number_peek(number, sizeof number), 1);
  EXPECT_STREQ(number, "0000000042");
  // Still 41 after the peek, which is why the first real request below gets 42 again.
  EXPECT_EQ(std::string(SysKeyValue("FALASTNO", "40")), "0000000041" + kBlanks20);

  const fatemp_rec own = template_numbered("T00003");
  ASSERT_EQ(fa_asset_number_next(number, sizeof number, own), 1);
  EXPECT_STREQ(number, "0000000042");
  EXPECT_EQ(std::string(SysKeyValue("FALASTNO", "40")), "0000000042" + kBlanks20);
  // 43 is another pending template's, 44 a used template's, 45 the own one's
  ASSERT_EQ(fa_asset_number_next(number, sizeof number, own), 1);
  EXPECT_STREQ(number, "0000000044");
  // T00009 has no row, so no template counts as the caller's own. After 44 the candidate 45 is now
  // another pending template's and is passed over, giving 46; asked for with T00003 it would have
  // been free.
  ASSERT_EQ(fa_asset_number_next(number, sizeof number, template_numbered("T00009")), 1);
  EXPECT_STREQ(number, "0000000046");
  EXPECT_EQ(std::string(SysKeyValue("FALASTNO", "40")), "0000000046" + kBlanks20);
}

TEST(FaAssetNumbers, ReserveSkipsEveryTemplatesNumber) {
  // fa_asset_number_reserve is next_fa_asset_number: used templates count too
  fixture::RunCompany company(numbers_company("0000000042                    "), "fa_asset_reserve");
  char number[11] = {};
  // From 42 the candidates 43, 44 and 45 are all held, so 46 is given. The search made for a
  // template would have stopped at 44, since T00002 is no longer pending.
  ASSERT_EQ(next_fa_asset_number(number, sizeof number), 1);
  EXPECT_STREQ(number, "0000000046");
  EXPECT_EQ(std::string(SysKeyValue("FALASTNO", "40")), "0000000046" + kBlanks20);
}

TEST(FaAssetNumbers, CounterThatGivesNoNumberStoresNothing) {
  const struct {
    const char* name;
    const char* company;
    const char* message;
  } cases[] = {
      {"missing", "system FAFILESDD \"fa/\"\ntable fatemp.m\ntable famast.m\n", "FALASTNO (the last asset number) is missing"},
      {"negative", "system FAFILESDD \"fa/\"\nsystem FALASTNO \"-000000005\"\ntable fatemp.m\ntable famast.m\n",
       "negative asset number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(c.company, std::string("fa_asset_counter_") + c.name);
    // Two key presses are supplied, enough for one message from each of the two calls below.
    company.script("<ENTER>\n<ENTER>\n");
    // Filled beforehand, so that a refused call that wrote to the buffer would show.
    char number[11] = "unset";
    EXPECT_EQ(fa_asset_number_next(number, sizeof number, template_numbered("T00001")), 0);
    EXPECT_EQ(fa_asset_number_peek(number, sizeof number), 0);
    EXPECT_STREQ(number, "unset");
    EXPECT_NE(company.capture().find(c.message), std::string::npos) << company.capture();
  }
}

TEST(FaAssetNumbers, ComponentNumberIsTakenFromTheParent) {
  fixture::RunCompany company(numbers_company("0000000041                    "), "fa_asset_sub");
  char component[5] = {};
  // The number comes from the parent's next_component, 1, written with four digits; the parent is
  // stored with 2, so the second call below gives 0002 without any other step between.
  ASSERT_EQ(fa_asset_sub_number("0000000007", component, sizeof component), 1) << *Geterrcode();
  EXPECT_STREQ(component, "0001");
  famast_rec parent{};
  ASSERT_EQ(fa_asset_read("0000000007", &parent), FaLookUp::found);
  EXPECT_EQ(int{parent.next_component}, 2);
  ASSERT_EQ(fa_asset_sub_number("0000000007", component, sizeof component), 1);
  EXPECT_STREQ(component, "0002");
  // Asset 8 is not on file: the answer is 0 and the caller's buffer keeps its text.
  std::strcpy(component, "none");
  EXPECT_EQ(fa_asset_sub_number("0000000008", component, sizeof component), 0);
  EXPECT_STREQ(component, "none");
}

// A look-up in the asset tables tells a table that cannot be read (its file
// damaged) from a row that is not there.
TEST(FaLookUps, AFailedReadIsNotTakenForNoRow) {
  // This makes T00001 a disposal template. As it holds number 43 and is pending, 43 has a disposal
  // template although no such asset is on file, while asset 7 is on file without one.
  const std::string disposal = R"(
table fatempa.m
row
base_key "T00001    "
fat_template_type "D"
)";
  // The two look-ups depend on different tables, so each damaged file must turn only its own
  // answer into failed. With famast.m damaged the disposal of 43 is still found; with fatemp.m
  // damaged asset 7 is still found.
  const struct {
    const char* name;
    const char* damaged;  // the table file overwritten, or none
    const char* asset_no;
    FaLookUp asset;
    FaLookUp other_disposal;  // of the asset, besides template T00009
  } cases[] = {
      {"found", nullptr, "0000000007", FaLookUp::found, FaLookUp::absent},
      {"absent", nullptr, "0000000043", FaLookUp::absent, FaLookUp::found},
      {"blank", nullptr, "", FaLookUp::absent, FaLookUp::absent},
      {"asset_master_damaged", "fa/famast.m", "0000000043", FaLookUp::failed, FaLookUp::found},
      {"templates_damaged", "fa/fatemp.m", "0000000007", FaLookUp::found, FaLookUp::failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(numbers_company("0000000041                    ") + disposal,
                                std::string("fa_look_ups_") + c.name, {"DA0476"});
    if (c.damaged) {
      EXPECT_TRUE(fixture::damage_table(company.file(c.damaged)));
    }
    famast_rec row{};
    // Filled with a visible byte, so that the empty number checked below proves that the read
    // cleared the row, both when the asset is absent and when the table fails.
    std::memset(&row, 'z', sizeof row);
    EXPECT_EQ(fa_asset_read(c.asset_no, &row), c.asset);
    EXPECT_EQ(asset_exists(c.asset_no), c.asset);
    if (c.asset != FaLookUp::found) {
      EXPECT_EQ(row.asset_no[0], '\0');
    }
    char asset_no[16];
    // The number is padded to fourteen characters as the tables hold it; the blank case becomes
    // fourteen blanks, which must match nothing.
    std::snprintf(asset_no, sizeof asset_no, "%-14.14s", c.asset_no);
    EXPECT_EQ(fa_disposal_template_exists(asset_no, "T00009"), c.other_disposal);
  }
}

// The asset master or the templates that cannot be read (a file damaged)
// hold no number and leave none free: whether a number is held is failed,
// no number is given nor stored, and a component's parent is not taken for
// one not on file.
TEST(FaAssetNumbers, UnreadableTablesGiveNoNumber) {
  // For the component, -1 tells a parent that could not be read from the 0 given for one not on
  // file. Damaged templates leave it at 1, because the parent is read from the asset master.
  const struct {
    const char* name;
    const char* damaged;
    FaLookUp asset_on_file;  // 0000000007
    FaLookUp template_holds;  // 0000000043, of T00001
    int component;  // of parent 0000000007
  } cases[] = {
      {"readable", nullptr, FaLookUp::found, FaLookUp::found, 1},
      {"asset_master_damaged", "fa/famast.m", FaLookUp::failed, FaLookUp::found, -1},
      {"templates_damaged", "fa/fatemp.m", FaLookUp::found, FaLookUp::failed, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter starts at 42 so that the first candidate, 43, is one held by T00001. In the
    // readable case it is skipped and 44 is given, as T00002 is used; a search that took
    // unreadable templates for empty ones would hand out 43.
    fixture::RunCompany company(numbers_company("0000000042                    "),
                                std::string("fa_asset_unreadable_") + c.name);
    company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
    // The damage is done once the company's tables exist and before the first look-up, so every
    // check below meets it.
    if (c.damaged) {
      EXPECT_TRUE(fixture::damage_table(company.file(c.damaged)));
    }
    EXPECT_EQ(asset_exists("0000000007    "), c.asset_on_file);
    EXPECT_EQ(fa_template_asset_in_use("0000000043    ", "T00009"), c.template_holds);
    char component[8] = "none";
    EXPECT_EQ(fa_asset_sub_number("0000000007", component, sizeof component), c.component);
    char number[11] = "unset";
    const int given = fa_asset_number_next(number, sizeof number, template_numbered("T00009"));
    if (c.damaged) {
      EXPECT_EQ(given, 0);
      EXPECT_STREQ(number, "unset");
      // The counter must still be 42: a number stored by a failed search would be lost to later
      // assets.
      EXPECT_EQ(std::string(SysKeyValue("FALASTNO", "40")), "0000000042" + kBlanks20);
      EXPECT_NE(company.capture().find("could not be read"), std::string::npos) << company.capture();
    } else {
      EXPECT_EQ(given, 1);
      EXPECT_STREQ(number, "0000000044");
    }
  }
}

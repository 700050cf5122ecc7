// Short-name settings from "trans.ini" and the company-pair rows, and the
// mappings that apply between two companies.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/nominal/intercompany/route_mapping.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

const char* const route_ini = R"([ABC]
DESCRIPTION="Management charges"
TRANTYPE="GLJ"
AUTHORISER=NOQUOTE
[XYZ]
AUTOPOST="Y"
TRANTYPE="XXX"
)";

std::string route_company(const char* code, const char* pseudo_ind, const char* pseudo) {
  return std::string("row\n company_code \"") + code + "\"\n pseudo_co_ind \"" + pseudo_ind + "\"\n pseudo_co \"" +
         pseudo + "\"\n";
}

// The extension tables that DA0582 brings, empty.
const std::string route_companies = "system IEFILESDD \"ie/\"\nsystem IE_INSTAL \"YES\"\n"
                                    "table iecodetx1.m\ntable iectcsx1.m\ntable iectccx1.m\ntable iecodet.m\n" +
                                    route_company("A01", "N", "PSA") +
                                    route_company("A02", "N", "PSA") + route_company("B01", "N", "PSB") +
                                    route_company("C01", "N", "") + route_company("PSA", "Y", "") +
                                    route_company("PSB", "Y", "");

std::string route_pair(const char* key, const char* mapping, const char* account) {
  return std::string("row\n pair_key \"") + key + "\"\n mapping_co \"" + mapping + "\"\n account_map \"" + account +
         "\"\n period_map \"P1\"\n";
}

TEST(RouteMapping, TheSettingsOfAShortNameComeFromItsOwnSection) {
  for (const bool da0582 : {false, true}) {
    fixture::RunCompany company(route_companies + "table iectctsn.m\nrow\n pair_key \"A01PSBABC\"\n bulk \"Y\"\n",
                                "route_ini", da0582 ? std::vector<std::string>{"DA0582"} : std::vector<std::string>{});
    std::filesystem::create_directories(company.file("ce"));
    std::ofstream(company.file("ce/trans.ini")) << route_ini;
    ie_tsn_settings_rec settings{};
    ASSERT_EQ(ie_tsn_settings(&settings, "ABC", "A01", "B01"), 0);
    EXPECT_STREQ(settings.description, "Management charges");
    EXPECT_STREQ(settings.trans_type, "GLJ");
    EXPECT_STREQ(settings.auto_post, "");  // "XYZ"'s setting is not "ABC"'s
    EXPECT_STREQ(settings.authoriser, "");  // no quote: no value
    EXPECT_STREQ(settings.bulk, "Y");       // the pair row with the target's pseudo company
  }
  fixture::RunCompany company(route_companies, "route_ini_missing");
  ie_tsn_settings_rec settings{};
  EXPECT_EQ(trans_ini_section_read(&settings, "ABC"), -1);
}

TEST(RouteMapping, PseudoCompanyRowsApplyAndTheRealPairWins) {
  fixture::RunCompany company(route_companies + "table iectcs.m\n" + route_pair("PSAPSB", "PSB", "AM1") +
                                  route_pair("A02B01", "C01", "AM2") + "table iectcc.m\ntable iectctsn.m\n",
                              "route_pairs");
  char mapping[4], account[5], period[3], expense[5], clearing_name[4];
  ASSERT_EQ(ie_route_mapping('S', "ABC", "A01", "B01", "", mapping, account, period, expense, clearing_name, 1, 1), -1);
  EXPECT_STREQ(mapping, "B01");  // the pseudo code stands for the real target
  EXPECT_STREQ(account, "AM1");
  ASSERT_EQ(ie_route_mapping('S', "ABC", "A02", "B01", "", mapping, account, period, expense, clearing_name, 1, 1), -1);
  EXPECT_STREQ(mapping, "C01");
  EXPECT_STREQ(account, "AM2");
  // Back from the target: the pair B01 -> A01 has no row.
  EXPECT_EQ(ie_route_mapping('T', "ABC", "A01", "B01", "", mapping, account, period, expense, clearing_name, 1, 1), 0);
  EXPECT_EQ(ie_route_mapping(' ', "ABC", "A01", "B01", "", mapping, account, period, expense, clearing_name, 1, 1), 0);
  // A clearing company without a clearing row finds nothing.
  EXPECT_EQ(ie_route_mapping('S', "ABC", "A01", "B01", "C01", mapping, account, period, expense, clearing_name, 1, 1),
            0);
}

TEST(RouteMapping, AShortNameRowLeavesWhatItDoesNotGiveToThePairRow) {
  fixture::RunCompany company(route_companies + "table iectcs.m\n" + route_pair("A01B01", "B01", "GEN") +
                                  "table iectcc.m\nrow\n pair_key \"A01B01C01\"\n mapping_co \"PSA\"\n"
                                  " account_map \"CLR\"\n clearing_tsn \"CTS\"\n"
                                  "table iectctsn.m\nrow\n pair_key \"A01B01ABC\"\n expense_map \"TSN\"\n",
                              "route_da0582", std::vector<std::string>{"DA0582"});
  iectcs_rec pair{};
  iectcc_rec clearing{};
  ASSERT_EQ(ie_pair_settings_map("ABC", "A01", "B01", "C01", &pair, &clearing), -1);
  EXPECT_STREQ(pair.expense_map, "TSN");
  EXPECT_STREQ(pair.account_map, "GEN");  // left to the general pair row
  EXPECT_STREQ(pair.period_map, "P1");
  EXPECT_STREQ(clearing.mapping_co, "A01");
  EXPECT_STREQ(clearing.clearing_short_name, "CTS");
  char mapping[4], account[5], period[3], expense[5], clearing_name[4];
  ASSERT_EQ(ie_route_mapping('S', "ABC", "A01", "B01", "C01", mapping, account, period, expense, clearing_name, 1, 1),
            -1);
  EXPECT_STREQ(account, "CLR");  // a source journal through a clearing company maps by the clearing row
  EXPECT_STREQ(clearing_name, "CTS");
}

TEST(RouteMapping, MappingKindsAreCompletedFromTheirLetterOrName) {
  char entry[33] = "P";
  EXPECT_TRUE(ie_mapping_kind_lookup(entry));
  EXPECT_STREQ(entry + 2, "IEPeriodMapping");
  char named[33] = {};
  std::snprintf(named + 2, 31, "IEExpenseMapping");
  EXPECT_TRUE(ie_mapping_kind_lookup(named));
  EXPECT_EQ(named[0], 'E');
  char other[33] = "X";
  EXPECT_FALSE(ie_mapping_kind_valid(other));
}

// A text shorter than an entry is read no further than its end: it lies
// here just before a page that may not be read.
TEST(RouteMapping, AShortKindTextIsReadOnlyToItsEnd) {
  const long page = sysconf(_SC_PAGESIZE);
  void* area = mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                    -1, 0);
  ASSERT_NE(area, MAP_FAILED);
  char* guard = static_cast<char*>(area) + page;
  ASSERT_EQ(mprotect(guard, static_cast<std::size_t>(page), PROT_NONE), 0);
  const auto at_page_end = [&](const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    return static_cast<const char*>(std::memcpy(guard - size, text, size));
  };
  EXPECT_TRUE(ie_mapping_kind_valid(at_page_end("P")));
  EXPECT_FALSE(ie_mapping_kind_valid(at_page_end("X")));
  EXPECT_FALSE(ie_mapping_kind_valid(at_page_end("")));
  EXPECT_TRUE(ie_mapping_kind_valid(at_page_end("  IEExpenseMapping")));
  munmap(area, static_cast<std::size_t>(2 * page));
}

// A company without a pair table has no pair rows; a pair or company table
// that is there but cannot be opened is not taken for "no row", which would
// map a journal by the wrong row without a word: the run ends naming it.
TEST(RouteMappingDeathTest, APairTableThatCannotBeOpenedIsNotTakenForNoRow) {
  struct unreadable {
    const char* label;
    const char* table;
    bool da0582;
  };
  const unreadable cases[] = {
      {"short-name pairs", "ie/iectctsn.m", true},
      {"company pairs", "ie/iectcs.m", false},
      {"company pairs with DA0582", "ie/iectcs.m", true},
      {"clearing pairs", "ie/iectcc.m", false},
      {"companies", "ie/iecodet.m", false},
  };
  const std::string pairs = route_companies + "table iectcs.m\n" + route_pair("A01B01", "B01", "GEN") +
                            "table iectcc.m\nrow\n pair_key \"A01B01C01\"\n account_map \"CLR\"\n";
  {
    fixture::RunCompany company(pairs, "route_opened", std::vector<std::string>{"DA0582"});
    char mapping[4], account[5], period[3], expense[5], clearing_name[4];
    ASSERT_EQ(ie_route_mapping('S', "ABC", "A01", "B01", "C01", mapping, account, period, expense, clearing_name, 1, 1),
              -1);
    EXPECT_STREQ(account, "CLR");
  }
  for (const unreadable& c : cases) {
    SCOPED_TRACE(c.label);
    fixture::RunCompany company(pairs, std::string("route_unopened_") + std::to_string(&c - cases),
                                c.da0582 ? std::vector<std::string>{"DA0582"} : std::vector<std::string>{});
    std::filesystem::create_directories(company.file("ce"));
    std::ofstream(company.file("ce/trans.ini")) << route_ini;
    ie_tsn_settings_rec settings{};
    // iectctsn.m is not there at first: no short-name rows.
    if (std::string(c.table) == "ie/iectctsn.m") {
      ASSERT_EQ(ie_tsn_settings(&settings, "ABC", "A01", "B01"), 0);
    }
    { EXPECT_TRUE(fixture::damage_table(company.file(c.table))); }
    const auto map_and_settings = [&] {
      char mapping[4], account[5], period[3], expense[5], clearing_name[4];
      ie_route_mapping('S', "ABC", "A01", "B01", "C01", mapping, account, period, expense, clearing_name, 1, 1);
      ie_tsn_settings(&settings, "ABC", "A01", "B01");
      std::exit(0);
    };
    EXPECT_EXIT(map_and_settings(), testing::ExitedWithCode(1), "");
  }
}

}  // namespace

// The transfer settings file "trans.ini": sections by short name, keyword
// values, the browse of the short names, and a file that is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/run_company.h"
#include "src/pricing/reference/transfer_settings.h"

namespace {

// A second section "ABC" repeats the name: the browse keeps the first.
const char* const settings =
    "[ABC]\nLEDGER=\"SL\"\nDESCRIPTION=\"Alpha\"\n"
    "[XYZ]\nDESCRIPTION=\"Xylo\"\nLEDGER=\"IE\"\n"
    "[ABC]\nDESCRIPTION=\"Again\"\n";

void write_settings(const fixture::RunCompany& company, const std::string& text) {
  std::filesystem::create_directories(company.file("ce"));
  std::ofstream(company.file("ce/trans.ini")) << text;
}

TEST(TransferSettings, SectionsAndKeywordValues) {
  fixture::RunCompany company("", "trans_values", {}, "<ENTER>\n");
  write_settings(company, settings);
  EXPECT_STREQ(trans_ini_value("XYZ", "DESCRIPTION", "d"), "Xylo");
  EXPECT_STREQ(trans_ini_value("ABC", "DESCRIPTION", "d"), "Alpha");  // its own section only
  // A section without the keyword answers the default, not the last answer.
  EXPECT_STREQ(trans_ini_value("ABC", "MISSING", "d"), "d");
  EXPECT_STREQ(trans_ini_value("QQQ", "DESCRIPTION", "none"), "none");
  EXPECT_EQ(trans_ini_method("XYZ", "SL", 1), -1);
  EXPECT_EQ(trans_ini_method("QQQ", "SL", 0), 0);
  EXPECT_EQ(trans_ini_method("QQQ", "IE", 1), 0);
  EXPECT_NE(company.capture().find("Transaction short name QQQ is not in the transfer settings"), std::string::npos);
}

TEST(TransferSettings, TheBrowseListsEachNameOnceAndWritesTheChoiceBack) {
  fixture::RunCompany company("", "trans_browse", {}, "<DOWN>\n<F9>\n");
  write_settings(company, settings);
  char name[4] = "";
  EXPECT_EQ(ini_browse(name), 1);
  EXPECT_STREQ(name, "XYZ");
  EXPECT_EQ(*Getfnkey(), 9);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("ABC   Alpha"), std::string::npos);
  EXPECT_NE(capture.find("XYZ   Xylo"), std::string::npos);
  EXPECT_EQ(capture.find("Again"), std::string::npos);
}

TEST(TransferSettings, AMissingFileIsCreatedEmptyAndHoldsNoName) {
  fixture::RunCompany company("", "trans_missing", {}, "<ENTER>\n");
  EXPECT_EQ(trans_ini_method("", "SL", 1), -1);  // blank: the file is not even opened
  EXPECT_FALSE(std::filesystem::exists(company.file("ce/trans.ini")));
  std::filesystem::create_directories(company.file("ce"));
  EXPECT_EQ(trans_ini_method("ABC", "SL", 0), 0);
  EXPECT_TRUE(std::filesystem::exists(company.file("ce/trans.ini")));
  EXPECT_EQ(std::filesystem::file_size(company.file("ce/trans.ini")), 0u);
  char name[4] = "ABC";
  EXPECT_EQ(ini_browse(name), 0);
  EXPECT_EQ(*Getfnkey(), 0);
  EXPECT_STREQ(name, "ABC");
  EXPECT_NE(company.capture().find("Nothing to show"), std::string::npos);
}

}  // namespace

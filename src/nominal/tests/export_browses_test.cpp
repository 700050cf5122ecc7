// The transfer services' look-ups of transactions waiting for export and
// their files, and the column-mapping list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/nominal/intercompany/column_map.h"
#include "src/nominal/intercompany/export_browses.h"
#include "src/nominal/intercompany/transfer_file_browse.h"
#include "tools/run_company.h"

namespace {

// Drives four look-ups with scripted keys and reads both their results and the captured screen:
// transactions waiting for export, the files they belong to, the column-mapping list and the
// transfer files in a company's directory. The helper writes one ieauhdr record, and the statuses
// given to it decide whether a browse offers the transaction or its file. The mapping list is held
// in memory between its load and free calls, so its look-ups work only between the two.
std::string export_row(const char* number, char status, char route, const char* file) {
  return std::string("row\n trans_seqno \"") + number + "\"\n trans_key \"J" + number + "\"\n trans_status \"" +
         status + "\"\n route_status \"" + route + "\"\n 148 \"" + file + "\"\n 161 \"01/05/25\"\n";
}

// Transactions 1 and 3 share A.IUF, which gives the file browse a duplicate to fold. Transaction 4
// has route status T: the transaction browse leaves it out, yet its file B.IUF is still offered.
// Status M keeps transaction 2 and C.IUF out of both.
const std::string export_company = std::string("system IEFILESDD \"ie/\"\nsystem IE_INSTAL \"YES\"\n"
                                               "table iecmtab.m\nrow\n trans_type \"GLJ\"\n table_name \"ie_glj_header\"\n"
                                               "table ieauhdr.m\n") +
                                   export_row("0000000001", 'P', 'S', "A.IUF") +
                                   export_row("0000000002", 'M', 'S', "C.IUF") +
                                   export_row("0000000003", 'P', 'E', "A.IUF") +
                                   export_row("0000000004", 'P', 'T', "B.IUF");

TEST(ExportBrowses, OnlyTransactionsWaitingAtTheSourceOrEnRouteAreOffered) {
  fixture::RunCompany company(export_company, "ie_export_transactions", std::vector<std::string>{}, "<F9>\n");
  char keys[20][11];
  ASSERT_EQ(ie_export_transaction_browse(keys), -1) << company.capture();
  EXPECT_STREQ(keys[0], "0000000001");
  // The slot after the last chosen key holds ten blanks, not an empty string.
  EXPECT_STREQ(keys[1], "          ");
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("0000000003"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("0000000002"), std::string::npos) << "not waiting for export" << screen;
  EXPECT_EQ(screen.find("0000000004"), std::string::npos) << "at its target" << screen;
}

TEST(ExportBrowses, EachTransferFileIsOfferedOnce) {
  // The keys serve two calls in turn: F9 chooses a file in the first browse, and F1 leaves the
  // second, which then returns 0.
  fixture::RunCompany company(export_company, "ie_export_files", std::vector<std::string>{}, "<F9>\n<F1>\n");
  char name[18] = "";
  ASSERT_EQ(ie_export_file_browse(name), -1) << company.capture();
  EXPECT_STREQ(name, "A.IUF");
  // Captured before the second browse, which would draw the same names again and upset the count
  // of one.
  const std::string screen = company.capture();
  EXPECT_EQ(screen.find("A.IUF"), screen.rfind("A.IUF")) << "one line per file" << screen;
  EXPECT_NE(screen.find("B.IUF"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("C.IUF"), std::string::npos) << "not waiting for export" << screen;
  EXPECT_EQ(ie_export_file_browse(name), 0);
}

TEST(ColumnMap, TypesAndNamesOfTheTravellingTables) {
  fixture::RunCompany company(export_company, "ie_column_map");
  // The load comes first because the look-ups search the loaded list. A hit returns -1 and fills
  // the buffer, a miss returns 0.
  ie_column_map_load();
  char type[4], table[21];
  EXPECT_EQ(ie_column_map_type_of("ie_glj_header", type), -1);
  EXPECT_STREQ(type, "GLJ");
  EXPECT_EQ(ie_column_map_name_of("GLJ", table), -1);
  EXPECT_STREQ(table, "ie_glj_header");
  EXPECT_EQ(ie_column_map_type_of("ie_glp_header", type), 0);  // not loaded without the enhanced form
  EXPECT_STREQ(type, "");
  ie_column_map_free();
  // The same look-up succeeded before the free, so the 0 shows that the list has been emptied.
  EXPECT_EQ(ie_column_map_name_of("GLJ", table), 0);
}

TEST(TransferFileBrowse, ListsTheCompanysTransferFilesOfUpTo17Characters) {
  fixture::RunCompany company("system IEINDD \"in/\"\n", "ie_transfer_files", std::vector<std::string>{},
                              "<F9>\n<ENTER>\n");
  // The browse looks in the IEINDD directory under the company's code, so the files go into
  // in/A01.
  std::filesystem::create_directories(company.file("in/A01"));
  // Thirteen letters and ".IUF" make 17 characters, which with the terminator just fill name[18].
  // Fourteen letters make 18 and are left out. With notes.txt out as well, three files remain, the
  // number the browse returns.
  for (const char* file : {"ab.IUF", "X.IUF", "abcdefghijklm.IUF", "abcdefghijklmn.IUF", "notes.txt"})
    std::ofstream(company.file(std::string("in/A01/") + file)) << "x";
  char name[18] = "";
  EXPECT_EQ(ie_transfer_file_browse(name, "A01"), 3) << company.capture();
  // X.IUF comes ahead of ab.IUF although it was written later, as in byte order, where capitals
  // precede small letters.
  EXPECT_STREQ(name, "X.IUF");
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("abcdefghijklm.IUF"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("abcdefghijklmn.IUF"), std::string::npos) << screen;
  // No directory was made for B01, so the browse shows its message, which the ENTER left in the
  // script answers.
  EXPECT_EQ(ie_transfer_file_browse(name, "B01"), 0);
  EXPECT_NE(company.capture().find("There are no transfer files"), std::string::npos) << company.capture();
}

}  // namespace

// For the cash-book tests: a company with bank BANK1 on nominal 1200, the
// VAT codes Z (0%) and V20 (20%), a calendar of 2025, and a run of
// "cb:pay_receipt_entry" on it from a keystroke script.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/storage/dbi.h"
#include "src/cheques/cash_book/transfer_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace cash_book_fixture {

// The key of page `page` of document `reference` of payee `third` in a batch,
// in a key buffer a read may give back into.
inline void document_key(char (&key)[121], const char* batch, const char* reference, int page = 1,
                         const char* third = "S1") {
  cbbatch_key1_fields fields{};
  std::snprintf(fields.batch, sizeof fields.batch, "%s", batch);
  std::snprintf(fields.reference, sizeof fields.reference, "%s", reference);
  std::snprintf(fields.third, sizeof fields.third, "%s", third);
  fields.line = page;
  cbbatch_key1_pack(key, &fields);
}

inline const char* const cash_book_company = R"(
system CBFILESDD "cb/"
system WORKDD ""
system LOCALDEC "2"
system CBYEAR "25"
system CBPERIOD "01"
system LASTPERIOD "12"
system FINPERCAL "FIN"
system CBCHEQREM "C"
system CECHEQNUM "6"
system CBLASTPAY "99999999"
system CBLASTREC "0"
system CBCSHPOST "NO"
system CBTRHIST "NO"
system CBLASTVPP "000000"
system CBLASTVPR "000000"
system NL_INSTAL "NO"
table cbbank.m
row
  account_no "BANK1"
  account_name "Main account"
  nominal_code "1200"
table cbbataud.m
table cbchq.m
table cbtran.m
table cbtrnac.m
table cevat.m
row
  0 "Z"
  36 0.0
  68 "2200"
row
  0 "V20"
  36 20.0
  68 "2201"
table cecaldr.m
row
  0 "FIN       202501"
  17 "FIN       "
  27 "20250101"
row
  0 "FIN       202502"
  17 "FIN       "
  27 "20250201"
row
  0 "FIN       202601"
  17 "FIN       "
  27 "20260101"
table cevatreg.m
table cbbatch.m
)";

// The nominal ledger posted ("CBNLPOST"): codes "2-4-2" of cost centre 10
// in pounds (the line's accounts 4000 and 6000, the rounding account); the
// currency table comes with the test.
inline const char* const cash_book_nominal_ledger = R"(
system CBNLPOST "YES"
system NLCODESTR "2-4-2"
system NLCCSTR "2"
system NLACSTR "4-2"
system NLBASECURR "GBP"
system NLCURRTYPE "01"
system NLROUNDACC "10-9999-00"
system NLROUNDTOL "0.05"
system NLPERIOD "01"
system NLYEAR "25"
system NLADJOPEN "NO"
system NLSEQUENCE "0000000100"
system NLSEQGROUP "G000000000"
system NLGROUPNO "0000000000"
system NLPDETBAL "YES"
system NLYDETBAL "YES"
system NLADETBAL "YES"
system NLADJPRINT "YES"
system CONLINKEDL "NO"
system NLAUTO "NO"
system IE_INSTAL "NO"
system NLVATLINES "NO"
table nltran.m
table nlcost.m
row
code "10"
currency "GBP"
table nlmast.m
row
code "10"
row
code "10-4000"
row
code "10-4000-20"
row
code "10-6000"
row
code "10-6000-20"
row
code "10-9999"
row
code "10-9999-00"
table nlacc.m
row
code "4000"
row
code "4000-20"
row
code "6000"
row
code "6000-20"
row
code "9999"
row
code "9999-00"
table nlcode.m
)";

// The currencies every such company holds: pounds, its base currency,
// and dollars, of currency type 01 ("CBCURRTYPE") with a yearly pair for
// 2025 (its rates come with the test).
inline const char* const cash_book_pounds = R"(
system BASECURR "GBP"
system CBCURRTYPE "01"
table cencur.m
row
to_currency "GBP"
decimals 2
row
to_currency "USD"
decimals 2
row
currency_type "01"
frequency "Y"
row
from_currency "GBP"
year "25"
to_currency "USD"
currency_type "01"
operator "*"
frequency "Y"
decimals 2
)";

// Dollars at 2 a pound (yearly rates of type 01 for 2025).
inline const char* const dollar_tables = R"(
table cerate.m
row
from_currency "GBP"
year "25"
to_currency "USD"
currency_type "01"
rate 2
)";

// The last screens of a run, for a failure's message.
inline std::string screens_tail(const fixture::ProgramRun& run) {
  return run.capture.substr(run.capture.size() > 3000 ? run.capture.size() - 3000 : 0);
}

// The nominal ledger installed and bank BANK1 posting to 10-6000-20.
inline void post_bank_to_nominal_ledger() {
  ASSERT_EQ(SysKeyPut("NL_INSTAL", "YES"), -1);
  cbbank_rec bank{};
  char key[121] = "BANK1            ";
  ASSERT_EQ(cbbank_read(&bank, 1, 0, 'D', 1, key), 1);
  std::snprintf(reinterpret_cast<char*>(&bank) + 246, 17, "%-16.16s", "10-6000-20");
  ASSERT_EQ(cbbank_rewrite(&bank, 0), 1);
  FileCloseAll();
}

class CashBookCompany : public fixture::RunCompany {
 public:
  // currency: the company's currencies and its "BASECURR" and "CBCURRTYPE".
  explicit CashBookCompany(const char* tag, const std::string& more = "", const std::vector<std::string>& features = {},
                           const std::string& currency = cash_book_pounds)
      : fixture::RunCompany(currency + cash_book_company + more, tag, features) {}
  // environment: more "NAME=value" settings of the run.
  fixture::ProgramRun run(const std::string& argument, const std::string& keys, const std::string& environment = "") {
    return fixture::run_suite(path(), "cb:pay_receipt_entry " + argument, keys,
                              "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) +
                                  "/resources' CYCLOR_NOW='2025-01-15 09:30:00' " + environment);
  }
  // Every file under the folder whose name ends so, with its text.
  std::vector<std::string> texts_of(const std::string& folder, const std::string& ending) const {
    std::vector<std::string> texts;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(file(folder), error)) {
      const std::string name = entry.path().string();
      if (name.size() < ending.size() || name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        continue;
      std::stringstream text;
      text << std::ifstream(name).rdbuf();
      texts.push_back(text.str());
    }
    return texts;
  }
  std::vector<cbnlpt_rec> transfer_rows() const {
    std::vector<cbnlpt_rec> rows;
    const int handle = dbi_open(file("cb/cbnlpt.m").c_str(), 0, 0, 0);
    if (handle < 0) return rows;
    cbnlpt_rec row{};
    char key[200] = "";
    for (int status = dbi_read(handle, 4, key, 1, 0, &row, sizeof row); status >= 0;
         status = dbi_read(handle, 2, key, 1, 0, &row, sizeof row))
      rows.push_back(row);
    dbi_close(handle, 0);
    return rows;
  }
};

}  // namespace cash_book_fixture

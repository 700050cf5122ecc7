// For tests of the order-input library, the order lines and the libraries
// they call: a company built from fixture text (after the usual directory
// keys) in a folder of its own, made the run's current company - master and
// working data directory and working directory - with the feature items
// given, as program "order_entry" of module "op". With a keystroke script the
// screen runs scripted, every wait captured in capture.txt. What a run keeps
// per company is forgotten when the company goes.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/features.h"
#include "platform/core/output/printlog.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/screen_session.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/company_answers.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/nominal/narratives.h"
#include "tools/fixture.h"
#include "tools/test_company.h"

// The directory keys every such company starts with.
inline constexpr std::string_view library_directories = R"(
system OPFILESDD "op/"
system STFILESDD "st/"
system SLFILESDD "sl/"
system CEFILESDD "ce/"
system PRFILESDD "pr/"
system NLFILESDD "nl/"
)";

// The local currency GBP and the sales ledger's currency type 01, as the
// recount and the currency settings read them.
inline constexpr std::string_view ledger_currency = R"(
system LOCALDEC "2"
system STQTYDEC "2"
system STVALDEC "2"
system BASECURR "GBP"
system SLCURRTYPE "01"
system SLYEAR "25"
system SLPERIOD "01"
table cencur.m
row
  0 "     GBP  "
  11 "Pound Sterling"
  79 2
row
  0 "        01"
  45 "Sales"
  77 "Y"
)";

// The tables a price search of an order line reads, empty: VAT codes and
// matrix, units and their conversions, the discount matrix, exchange rates
// and price lists (the last, so that its rows may follow).
inline constexpr std::string_view price_search_tables = R"(
table cevat.m
table cevatmat.m
table stunitd.m
table stunitc.m
table opdscnt.m
table cerate.m
table oplist.m
)";

// The stock settings a run loads at its start (LoadStockSettings), with
// stock installed, no cost queues, bins or batches, for companies that also
// take the directory keys above.
inline constexpr std::string_view library_stock_settings = R"(
system BMFILESDD "bm/"
system ST_INSTAL "YES"
system BM_INSTAL "NO"
system OP_INSTAL "YES"
system NL_INSTAL "NO"
system LEGALPAPER "NONE"
system RB_INSTAL "NO"
system PR_INSTAL "NO"
system WP_INSTAL "NO"
system MR_INSTAL "NO"
system STBATMAN ""
system STQTYDEC "2"
system STVALDEC "2"
system STSNCHAR ""
system STBINCTRL "NONE"
system STBINFMT ""
system STBINCHAR ""
system STCOSTTYPE "STANDARD"
system STWTAVCOST "NO"
system STPERIOD "1"
system STLIFOFIFO ""
system STBATINFO "NO"
system STINSPECT "NONE"
system BMWOBOMODE ""
system BMREJCOST "NO"
system STWTCOST "NO"
system STSTOCOST "NO"
system POBATCHSEL "NO"
)";

namespace fixture {

// What the run's log (printlog) holds so far.
inline std::string run_log_text() {
  std::stringstream text;
  text << std::ifstream(printlog_path()).rdbuf();
  return text.str();
}

// What the system log (sysopen) holds so far.
inline std::string system_log_text() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

class RunCompany {
 public:
  RunCompany(std::string_view fixture_text, const std::string& tag, const std::vector<std::string>& features = {},
             const std::string& keys = "")
      : company_(std::string(library_directories) + std::string(fixture_text), tag),
        old_cwd_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(company_.path());
    std::snprintf(Get_mdpath(), PATH_TEXT_SIZE, "%s", company_.path().c_str());
    std::snprintf(Get_wdpath(), PATH_TEXT_SIZE, "%s", company_.path().c_str());
    std::ofstream features_file(company_.file("features"));
    for (const std::string& item : features) features_file << item << "\n";
    features_file.close();
    features_reload();
    ForgetFeatureAnswers();
    FileExtensionsForget();
    narrative_caches_reset();
    setapp("op", "order_entry", 10);
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    if (!keys.empty()) script(keys);
  }
  ~RunCompany() {
    FileCloseAll();
    SysDirHandle(2, 0);
    dbi_close(-1, 0);
    round_min_unit_forget();
    narrative_caches_reset();
    std::filesystem::current_path(old_cwd_);
    features_reload();
    ForgetFeatureAnswers();
    FileExtensionsForget();
  }
  template <class Item>
    requires std::is_same_v<Item, const char*>
  RunCompany(std::string_view fixture_text, const std::string& tag, const std::vector<Item>& features,
             const std::string& keys = "")
      : RunCompany(fixture_text, tag, std::vector<std::string>(features.begin(), features.end()), keys) {}
  RunCompany(const RunCompany&) = delete;
  RunCompany& operator=(const RunCompany&) = delete;

  const TestCompany& company() const { return company_; }
  const std::string& path() const { return company_.path(); }
  std::string file(const std::string& relative) const { return company_.file(relative); }

  // Starts the scripted screen with these keys; every wait is captured.
  void script(const std::string& keys) {
    std::ofstream(file("script.keys")) << keys;
    std::string error;
    if (!screen_start({file("script.keys"), file("capture.txt")}, error)) throw std::runtime_error(error);
  }
  // The screens captured so far.
  std::string capture() const { return read_file(file("capture.txt")); }

 private:
  TestCompany company_;
  std::string old_cwd_;
};

}  // namespace fixture

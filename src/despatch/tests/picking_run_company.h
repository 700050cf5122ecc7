// A company for the picking-list program's runs, built from fixture text:
// the stock keys that load, the order and picking tables, and the stock
// directory's tables; fixture text of a test's own rows follows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/program_run.h"
#include "tools/run_company.h"

namespace picking_fixture {

inline constexpr std::string_view picking_keys = R"(
system BMFILESDD "bm/"
system STSNCHAR "SN"
system ST_INSTAL "YES"
system NL_INSTAL "NO"
system SL_INSTAL "NO"
system STBINCTRL "NONE"
system STBINFMT ""
system STCOSTTYPE "STANDARD"
system STWTAVCOST "NO"
system STPERIOD "3"
system STLIFOFIFO "FIFO"
system STBATINFO "YES"
system STINSPECT "NONE"
system BM_INSTAL "NO"
system BMWOBOMODE "YES"
system BMREJCOST "NO"
system OP_INSTAL "NO"
system OPBACKORD "YES"
system STBATMAN "L"
system POBATCHSEL "YES"
system STWTCOST "NO"
system STSTOCOST "YES"
)";

// The tables every such company has; those a test's rows give are made
// from its rows instead.
inline constexpr const char* picking_tables[] = {"ophead.m", "opdet.m",   "opserv.m", "oppick.m", "stock.m",
                                                 "stque.m",  "stalloc.m", "stmem.m",  "stkhst.m"};

inline std::string picking_company_text(std::string_view rows) {
  std::string text = std::string(ledger_currency) + std::string(picking_keys) + std::string(rows);
  for (const char* table : picking_tables)
    if (rows.find(std::string("table ") + table + "\n") == std::string_view::npos)
      text += std::string("table ") + table + "\n";
  return text;
}

class PickingRunCompany : public fixture::RunCompany {
 public:
  PickingRunCompany(std::string_view rows, const std::string& tag, const std::vector<std::string>& features = {})
      : fixture::RunCompany(picking_company_text(rows), tag, features) {}

  // The suite's picking-list program run on this company from the keys.
  fixture::ProgramRun run(const std::string& keys, const std::string& environment = "") const {
    return fixture::run_suite(path(), "op:op_pick_list", keys,
                              "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources' " + environment);
  }
};

}  // namespace picking_fixture

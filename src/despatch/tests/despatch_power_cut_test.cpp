// Despatch confirmation with the power cut around each of its commits (the
// disk keeping what was synced and any part of what was not), then the
// company opened afresh: the orders stand as a run of the first few would
// have left them, each whole or absent - its lines, stock issues, history,
// balance, back order and number - whatever the run reported done is
// there, and a run of the orders still open despatches each of them once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/despatch/tests/ascii_run_fixture.h"
#include "src/despatch/tests/despatch_documents.h"
#include "tools/kill_points.h"
#include "tools/power_cut.h"
#include "tools/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDespatchCuts = 20;

// The program's argument and keys that despatch the orders listed, with
// what the argument names written into the company.
struct DespatchCommand {
  std::string argument, keys;
};
using DespatchOf = std::function<DespatchCommand(const std::string& company, const std::vector<std::string>& orders)>;

struct DespatchCutCase {
  const char* name;
  std::string rows;
  std::vector<std::string> features;
  double in_stock;                  // of each product before the run
  std::vector<std::string> orders;  // each a document, in the order the run takes them
  DespatchOf despatch_of;
  // Whether what the run wrote before the cut says that every order stands
  // (none: it says nothing of them).
  std::function<bool(const std::string& company, const std::string& capture)> reported_all;
};

fixture::PowerCutCommand despatch_cut_command(const std::string& company, const DespatchCommand& run) {
  std::ofstream(company + "/keys.txt") << run.keys;
  return {SUITE_PROGRAM,
          {"-d", company, "-k", "keys.txt", "-c", "capture.txt", "op:despatch_confirm", run.argument},
          company,
          {std::string("CYCLOR_NOW=") + despatch_documents::run_date,
           std::string("CYCLOR_RESOURCES=") + CYCLOR_SOURCE_DIR + "/resources"}};
}

std::string despatch_cut_capture(const std::string& company) { return fixture::read_file(company + "/capture.txt"); }

// The orders of the case still awaiting despatch.
std::vector<std::string> orders_still_open(const DespatchCutCase& c, const std::string& company) {
  std::vector<std::string> open;
  for (const std::string& order : c.orders) {
    ophead_rec header{};
    if (fixture::read_row(company + "/op/ophead.m", order, &header, sizeof header) && header.status[0] == '6')
      open.push_back(order);
  }
  return open;
}

void cut_around_every_commit(const DespatchCutCase& c) {
  SCOPED_TRACE(c.name);
  despatch_fixture::DespatchCompany company(c.rows, "desp_cut", c.features);
  // A company's first run fills its dictionary tables.
  ASSERT_EQ(despatch_documents::run_despatch(company.path(), "N,0000000999,", "<ENTER>\n").status, 2);
  const fixture::TempDir kept("desp_cut_snapshot");
  const std::string snapshot = kept.file("company");
  fixture::keep_company(company.path(), snapshot);

  // What a run of the first n orders leaves, for n from 0 to all of them.
  std::vector<std::string> standing{despatch_documents::despatched_state(company.path())};
  for (std::size_t n = 1; n <= c.orders.size(); ++n) {
    fixture::restore_company(company, snapshot);
    const std::vector<std::string> first(c.orders.begin(), c.orders.begin() + static_cast<long>(n));
    const DespatchCommand run = c.despatch_of(company.path(), first);
    const fixture::ProgramRun whole = despatch_documents::run_despatch(company.path(), run.argument, run.keys);
    ASSERT_EQ(whole.status, 0) << whole.output << whole.capture;
    standing.push_back(despatch_documents::despatched_state(company.path()));
    despatch_documents::expect_stock_in_step(company.path(), c.in_stock);
  }
  const std::string& all_despatched = standing.back();
  if (c.reported_all) {
    ASSERT_TRUE(c.reported_all(company.path(), despatch_cut_capture(company.path())))
        << despatch_cut_capture(company.path());
  }

  fixture::restore_company(company, snapshot);
  const fixture::PowerCutCommand command =
      despatch_cut_command(company.path(), c.despatch_of(company.path(), c.orders));
  const fixture::PowerCutRun uncut = fixture::run_uncut(command);
  ASSERT_EQ(uncut.status, 0) << uncut.output;
  ASSERT_EQ(despatch_documents::despatched_state(company.path()), all_despatched);
  const std::vector<long> cuts = fixture::cuts_around_commits(uncut, kDespatchCuts);
  int cuts_among_orders = 0;
  for (const long at : cuts) {
    SCOPED_TRACE("cut after write or sync " + std::to_string(at) + " of " + std::to_string(uncut.operations));
    fixture::restore_company(company, snapshot);
    const fixture::PowerCutCommand cut_command =
        despatch_cut_command(company.path(), c.despatch_of(company.path(), c.orders));
    const fixture::PowerCutRun cut =
        fixture::run_with_power_cut(cut_command, {at, static_cast<unsigned long long>(at)});
    ASSERT_TRUE(cut.cut) << cut.output;
    EXPECT_EQ(fixture::database_check(company.file("company.db")), "ok");
    const std::string after = despatch_documents::despatched_state(company.path());
    std::size_t stood = 0;
    while (stood < standing.size() && standing[stood] != after) ++stood;
    EXPECT_LT(stood, standing.size()) << "not as a run of the first orders leaves them:\n" << after;
    despatch_documents::expect_stock_in_step(company.path(), c.in_stock);
    if (c.reported_all && c.reported_all(company.path(), despatch_cut_capture(company.path()))) {
      EXPECT_EQ(after, all_despatched) << "reported done, lost";
    }
    cuts_among_orders += stood > 0 && stood < standing.size() - 1;

    const std::vector<std::string> open = orders_still_open(c, company.path());
    fixture::close_tables();
    if (!open.empty()) {
      const DespatchCommand again_run = c.despatch_of(company.path(), open);
      const fixture::ProgramRun again =
          despatch_documents::run_despatch(company.path(), again_run.argument, again_run.keys);
      ASSERT_EQ(again.status, 0) << again.output << again.capture;
    }
    EXPECT_EQ(despatch_documents::despatched_state(company.path()), all_despatched);
    despatch_documents::expect_stock_in_step(company.path(), c.in_stock);
    EXPECT_EQ(despatch_documents::rows_still_locked(company.path()), 0);
  }
  // Some cut fell between two orders' commits.
  if (c.orders.size() > 1) {
    EXPECT_GT(cuts_among_orders, 0);
  }
}

// The ASCII despatch file of the orders: each despatched whole, 200 in part
// (its rest a back order).
std::string ascii_file_of(const std::vector<std::string>& orders) {
  std::string text;
  for (const std::string& order : orders)
    text += order == "0000000200" ? ascii_run::order_block(order.c_str(), "3", ascii_run::field("split_order", "S"))
                                  : ascii_run::order_block(order.c_str(), "5");
  return text;
}

// One order named: the order with its back order and the back order's
// number are one document.
TEST(DespatchPowerCut, ANamedOrderWithItsBackOrderWholeOrAbsentAndDespatchedOnce) {
  cut_around_every_commit({"an order named, with its back order",
                           despatch_documents::named_order_rows(),
                           {},
                           20,
                           {"0000000101"},
                           [](const std::string&, const std::vector<std::string>& orders) {
                             return DespatchCommand{"N," + orders.at(0) + ",", "<ENTER>\n"};
                           },
                           // The back order's notice, shown once the despatch stands.
                           [](const std::string&, const std::string& capture) {
                             return capture.find("Back order 000501 created") != std::string::npos;
                           }});
}

// A bulk list: each order a document of its own, in the list's order.
TEST(DespatchPowerCut, ABulkListOrderByOrderWholeOrAbsentAndDespatchedOnce) {
  cut_around_every_commit({"a bulk list of two orders",
                           despatch_documents::bulk_rows(),
                           {},
                           20,
                           {"0000000201", "0000000202"},
                           [](const std::string&, const std::vector<std::string>& orders) {
                             return DespatchCommand{"B,,", despatch_documents::bulk_keys(orders)};
                           },
                           nullptr});
}

// A despatch file: each order a document of its own, in the file's order;
// its log's closing counts say that every order is through.
TEST(DespatchPowerCut, ADespatchFileOrderByOrderWholeOrAbsentAndDespatchedOnce) {
  cut_around_every_commit(
      {"a despatch file of three orders",
       "system OPLASTORD \"0000000500\"\n" + ascii_run::base_rows(30, 15) +
           ascii_run::order_rows({"0000000100", "0000000200", "0000000300"}),
       {"DA0414"},
       30,
       {"0000000100", "0000000200", "0000000300"},
       [](const std::string& company, const std::vector<std::string>& orders) {
         const std::string file = company + "/despatch.txt";
         std::ofstream(file) << ascii_file_of(orders);
         fs::create_directories(company + "/work");
         return DespatchCommand{"A,," + file, ""};
       },
       [](const std::string& company, const std::string&) {
         std::error_code ignored;
         for (const auto& entry : fs::directory_iterator(company + "/work", ignored))
           if (ascii_run::count_of(fixture::read_file(entry.path().string()), "Fully despatched:") == "2") return true;
         return false;
       }});
}

}  // namespace

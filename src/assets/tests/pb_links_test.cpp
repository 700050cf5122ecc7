// The project-BOM link library: versioned reads, moving along a level with
// its attached components, and the value recompute.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/assets/projects/pb_links.h"
#include "src/datafile/access/row_access.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Root level L1, L2, L3 (L1 with components B1, B2 before it and A1 after
// it, L2 with B1); P holds the level as its child, naming L2. L9 has a row
// from 001 closed at 002 and an open row from 003; L8 only a closed row.
constexpr const char* pb_links_tree = R"(
system PBFILESDD "pb/"
system STVALDEC "2"
table pblink
row
  link_key "P        001"
  to_version ""
  status "C"
  child "L2       "
row
  link_key "L1       001"
  status "C"
  next "L2       "
  parent "P        "
row
  link_key "L2       001"
  status "C"
  next "L3       "
  prev "L1       "
  parent "P        "
row
  link_key "L3       001"
  status "C"
  prev "L2       "
  parent "P        "
row
  link_key "L8       001"
  to_version "002"
  status "A"
row
  link_key "L9       001"
  to_version "002"
  status "A"
row
  link_key "L9       003"
  status "C"
table pbldet
row
  link_key "P        001"
  status "C"
row
  link_key "L1       001"
  status "C"
  438 1
  442 2
  446 1
  450 1
row
  link_key "L2       001"
  status "C"
  438 1
  442 1
row
  link_key "L3       001"
  status "C"
table pbattcom
row
  key "L1       B0001001"
  status "C"
  next 2
row
  key "L1       B0002001"
  status "C"
  prev 1
row
  key "L1       A0001001"
  status "C"
row
  key "L2       B0001001"
  status "C"
)";

std::string pb_position(pb_node* node) {
  std::string text(node->link.link_key, 2);
  text += node->kind;
  if (node->kind == 'A' || node->kind == 'B') text += std::string(node->component.key + 10, 4);
  return text;
}

}  // namespace

TEST(PbLinks, AVersionedReadFindsTheRowValidInTheVersion) {
  fixture::RunCompany company(pb_links_tree, "pb_versioned_read");
  struct Case {
    const char* link;
    const char* version;
    int result;
    const char* from;  // the row found, or the error
    int error;
  };
  const Case cases[] = {{"L9", "002", -1, "001", 0}, {"L9", "003", -1, "003", 0}, {"L9", "005", -1, "003", 0},
                        {"L9", nullptr, -1, "003", 0}, {"L9", "000", 0, "", pb_error::later_version},
                        {"L8", nullptr, 0, "", pb_error::not_valid}, {"L7", "001", 0, "", pb_error::not_found}};
  for (const Case& c : cases) {
    pb_set_error(0);
    pblink_rec row{};
    ASSERT_EQ(pb_link_read(c.link, c.version, &row), c.result) << c.link << " " << (c.version ? c.version : "live");
    if (c.result) {
      EXPECT_EQ(std::string(row.link_key + 9, 3), c.from) << c.link;
    }
    EXPECT_EQ(pb_error_number(), c.error) << c.link << " " << (c.version ? c.version : "live");
  }
}

// A link row that cannot be read (its record damaged) is no row that is not
// there: the read, the node open and the move onto it fail as a failed read.
TEST(PbLinks, AnUnreadableLinkIsAFailedReadNotAMissingOne) {
  fixture::RunCompany company(pb_links_tree, "pb_unreadable_link");
  pb_node* node = pb_node_open("L1", "001");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(fixture::damage_rows(company.file("pb/pblink.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 2) IN ('L2', 'L9')"), 3);
  for (const char* version : {"001", "002", static_cast<const char*>(nullptr)}) {
    pb_set_error(0);
    pblink_rec row{};
    EXPECT_EQ(pb_link_read("L9", version, &row), 0);
    EXPECT_EQ(pb_error_number(), pb_error::read_failed) << (version ? version : "live");
  }
  pb_set_error(0);
  EXPECT_EQ(pb_node_open("L2", "001"), nullptr);
  EXPECT_EQ(pb_error_number(), pb_error::read_failed);
  pb_links_only_on();
  pb_set_error(0);
  EXPECT_EQ(pb_node_next(node), 0);
  EXPECT_EQ(pb_error_number(), pb_error::read_failed);
  pb_links_only_off();
  pb_node_free(node);
}

// A link, details or component row that cannot be read ends a walk over the
// level as a failed read where it stands: it is never passed over as a row
// not valid in the version, nor taken for the end of a list or the level.
TEST(PbLinks, AWalkStopsAtARowItCannotReadAndSaysSo) {
  struct Case {
    const char* table;
    const char* damaged;  // the stored key's start
    const char* start;
    char walk;            // 'F' first then next, 'L' last then prev, 'N' next from the link just opened
    const char* visited;
  };
  const Case cases[] = {
      {"pbattcom", "L1       A0001", "L1", 'F', "L1B0001 L1B0002 L1D "},
      {"pbattcom", "L1       A0001", "L1", 'L', "L3D L2D L2B0001 "},
      {"pbattcom", "L1       B0002", "L1", 'F', "L1B0001 "},
      {"pbattcom", "L1       B0002", "L1", 'L', "L3D L2D L2B0001 L1A0001 L1D "},
      {"pbldet", "L2       001", "L1", 'F', "L1B0001 L1B0002 L1D L1A0001 "},
      {"pbldet", "L2       001", "L1", 'L', "L3D "},
      {"pbldet", "L1       001", "L1", 'N', ""},
      {"pblink", "L1       001", "L3", 'F', ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string label = std::string(c.table) + " " + c.damaged + " " + c.walk;
    fixture::RunCompany company(pb_links_tree, "pb_walk_unreadable_" + std::to_string(++n));
    pb_node* node = pb_node_open(c.start, "001");
    ASSERT_NE(node, nullptr) << label;
    const std::string where = "WHERE substr(CAST(k1 AS TEXT), 1, " + std::to_string(std::strlen(c.damaged)) +
                              ") = '" + c.damaged + "'";
    ASSERT_EQ(fixture::damage_rows(company.file(std::string("pb/") + c.table + ".m"), where), 1) << label;
    pb_set_error(0);
    std::string visited;
    int moved = c.walk == 'F' ? pb_node_first(node) : c.walk == 'L' ? pb_node_last(node) : pb_node_next(node);
    for (; moved; moved = c.walk == 'L' ? pb_node_prev(node) : pb_node_next(node)) visited += pb_position(node) + " ";
    EXPECT_EQ(visited, c.visited) << label;
    EXPECT_EQ(pb_error_number(), pb_error::read_failed) << label;
    pb_node_free(node);
  }
}

TEST(PbLinks, ALevelIsVisitedBeforeComponentsLinkAndAfterComponents) {
  fixture::RunCompany company(pb_links_tree, "pb_level_order");
  pb_node* node = pb_node_open("L1", "001");
  ASSERT_NE(node, nullptr);
  std::string visited;
  for (int moved = pb_node_first(node); moved; moved = pb_node_next(node)) visited += pb_position(node) + " ";
  EXPECT_EQ(visited, "L1B0001 L1B0002 L1D L1A0001 L2B0001 L2D L3D ");
  std::string back;
  for (int moved = pb_node_last(node); moved; moved = pb_node_prev(node)) back += pb_position(node) + " ";
  EXPECT_EQ(back, "L3D L2D L2B0001 L1A0001 L1D L1B0002 L1B0001 ");
  pb_links_only_on();
  std::string links;
  for (int moved = pb_node_first(node); moved; moved = pb_node_next(node)) links += pb_position(node) + " ";
  pb_links_only_off();
  EXPECT_EQ(links, "L1D L2D L3D ");
  pb_node_free(node);
}

TEST(PbLinks, TheFirstOfALevelIsFoundFromAnyChildTheParentNames) {
  fixture::RunCompany company(pb_links_tree, "pb_first_of_level");
  pb_node* parent = pb_node_open_full("P", 0, 'D', "001");
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(pb_node_has_children(parent), -1);
  pb_node* level = pb_node_child(parent);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(std::string(level->link.link_key, 2), "L2");
  pb_node* third = pb_node_open("L3", "001");
  pb_links_only_on();
  ASSERT_EQ(pb_node_first(third), -1);
  pb_links_only_off();
  EXPECT_EQ(pb_position(third), "L1D");
  pb_node* up = pb_node_parent(third);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(std::string(up->link.link_key, 1), "P");
  EXPECT_EQ(pb_node_is_root(up), 1);
  for (pb_node* n : {parent, level, third, up}) pb_node_free(n);
}

TEST(PbLinks, RecomputeDerivesUnitAmountsAndVariance) {
  fixture::RunCompany company(pb_links_tree, "pb_recompute");
  pbldet_rec row{};
  row.planned_quantity = 4;
  row.amount_0 = 100.004;
  row.amount_1 = 10;
  row.amount_2 = 80;
  pb_values_recompute(&row);
  EXPECT_DOUBLE_EQ(double{row.amount_0}, 100);
  EXPECT_DOUBLE_EQ(double{row.unit_amount_1}, 2.5);
  EXPECT_DOUBLE_EQ(double{row.unit_amount_2}, 20);
  EXPECT_DOUBLE_EQ(double{row.variance}, -20);
  EXPECT_DOUBLE_EQ(double{row.variance_percent}, -25);
  pbldet_rec empty{};
  empty.amount_1 = 10;
  pb_values_recompute(&empty);
  EXPECT_EQ(double{empty.unit_amount_1}, 0);
  EXPECT_EQ(double{empty.unit_amount_2}, 0);
  EXPECT_EQ(double{empty.variance_percent}, 0);
}

namespace {

// PRJ (start date of its own, the end date from its parent TOP) has the
// root R over X1 (start date of its own, child Y1), X2 (an unattached-item
// node) and X3.
constexpr const char* pb_leaves_tree = R"(
system PBFILESDD "pb/"
system STVALDEC "2"
table prpj
row
  code "TOP"
  187 "01/01/25"
  196 "31/12/25"
row
  code "PRJ"
  parent "TOP"
  187 "01/02/25"
table pbvers
row
  project "PRJ"
  version "001"
  root_link "R        "
table pblink
row
  link_key "R        001"
  status "C"
  child "X2       "
row
  link_key "X1       001"
  status "C"
  next "X2       "
  child "Y1       "
  parent "R        "
row
  link_key "X2       001"
  status "C"
  prev "X1       "
  next "X3       "
  parent "R        "
row
  link_key "X3       001"
  status "C"
  prev "X2       "
  parent "R        "
row
  link_key "Y1       001"
  status "C"
  parent "X1       "
table pbldet
row
  link_key "R        001"
  status "C"
  amount_0 70.0
row
  link_key "X1       001"
  status "C"
  amount_0 30.0
  159 "15/03/25"
row
  link_key "X2       001"
  status "C"
  node_type "7"
row
  link_key "X3       001"
  status "C"
row
  link_key "Y1       001"
  status "C"
)";

std::string& pb_leaves_seen() {
  static std::string seen;
  return seen;
}

int pb_leaf_collect(pbldet_rec* details) {
  pb_leaves_seen() += std::string(details->link_key, 2) + " " + std::string(details->inherited[0], 8) + " " +
                      std::string(details->inherited[1], 8) + "; ";
  return 0;
}

}  // namespace

TEST(PbLinks, LeavesInheritTheTextsOfTheLevelsAndProjectsAbove) {
  fixture::RunCompany company(pb_leaves_tree, "pb_leaves");
  pb_leaves_seen().clear();
  EXPECT_EQ(pb_project_leaves("PRJ", pb_leaf_collect), 0);
  EXPECT_EQ(pb_leaves_seen(), "Y1 15/03/25 31/12/25; X3 01/02/25 31/12/25; ");
  char key[121] = "PRJ                 001";
  pbvers_rec version{};
  ASSERT_TRUE(FileRead(pbvers_file, 1, "D", 1, key, 0, &version, 0));
  EXPECT_DOUBLE_EQ(pb_version_total(&version), 70);
}

// A row of the tree that cannot be read ends the walk over the leaves as a
// failed read where it stands: a link whose children cannot be read is no
// leaf, and the rest of a level is not passed over. A level total summed up
// to such a row is no total.
TEST(PbLinks, LeavesAndTotalsStopAtARowTheyCannotRead) {
  struct Case {
    const char* table;
    const char* damaged;  // key 1 of the row
    const char* seen;     // the leaves reached before it
  };
  const Case cases[] = {
      {"pblink", "Y1       001", ""},
      {"pbldet", "Y1       001", ""},
      {"pbldet", "X3       001", "Y1 15/03/25 31/12/25; "},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string label = std::string(c.table) + " " + c.damaged;
    fixture::RunCompany company(pb_leaves_tree, "pb_leaves_unreadable_" + std::to_string(++n));
    ASSERT_EQ(fixture::damage_rows(company.file(std::string("pb/") + c.table + ".m"),
                                   std::string("WHERE CAST(k1 AS TEXT) = '") + c.damaged + "'"),
              1)
        << label;
    pb_leaves_seen().clear();
    pb_set_error(0);
    EXPECT_EQ(pb_project_leaves("PRJ", pb_leaf_collect), -1) << label;
    EXPECT_EQ(pb_error_number(), pb_error::read_failed) << label;
    EXPECT_EQ(pb_leaves_seen(), c.seen) << label;
  }
  fixture::RunCompany company(pb_leaves_tree, "pb_total_unreadable");
  pbvers_rec level{};
  std::memcpy(level.root_link, "X1       ", 9);
  EXPECT_DOUBLE_EQ(pb_version_total(&level), 30);
  EXPECT_EQ(pb_error_number(), 0);
  ASSERT_EQ(fixture::damage_rows(company.file("pb/pbldet.m"), "WHERE CAST(k1 AS TEXT) = 'X3       001'"), 1);
  EXPECT_DOUBLE_EQ(pb_version_total(&level), 0);
  EXPECT_EQ(pb_error_number(), pb_error::read_failed);
  EXPECT_DOUBLE_EQ(pb_version_total_value(), 0);
}

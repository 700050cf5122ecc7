// Changes to a project-BOM tree: a first child carrying its amount up, link
// insertion beside components, full component lists, details split at a
// later version and an element ended with its sub-tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/projects/pb_order_amounts.h"
#include "src/assets/projects/pb_tree_edit.h"
#include "src/datafile/access/row_access.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// T (root) over LF (a leaf of 100) and, beside LF, L1 with an A component
// and a child C1 with a B component; B9 holds a B list whose last number is
// 9999.
constexpr const char* pb_edit_tree = R"(
system PBFILESDD "pb/"
system STVALDEC "2"
system PBLASTLINK "000000100"
table pblink
row
  link_key "T        001"
  status "C"
  child "LF       "
row
  link_key "LF       001"
  status "C"
  next "L1       "
  parent "T        "
row
  link_key "L1       001"
  status "C"
  prev "LF       "
  child "C1       "
  parent "T        "
row
  link_key "C1       001"
  status "C"
  parent "L1       "
row
  link_key "B9       001"
  status "C"
table pbldet
row
  link_key "T        001"
  status "C"
  project_code "PRJ"
  amount_0 100.0
row
  link_key "LF       001"
  status "C"
  project_code "PRJ"
  planned_quantity 5.0
  amount_0 100.0
row
  link_key "L1       001"
  status "C"
  project_code "PRJ"
  ordered_quantity 3.0
  446 1
  450 1
row
  link_key "C1       001"
  status "C"
  project_code "PRJ"
  438 1
  442 1
row
  link_key "B9       001"
  status "C"
  438 9999
  442 9999
table pbattcom
row
  key "L1       A0001001"
  status "C"
row
  key "C1       B0001001"
  status "C"
row
  key "B9       B9999001"
  status "C"
table pbunatt
table pbbookmk
)";

pbldet_rec pb_edit_details(const char* key) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key);
  pbldet_rec row{};
  EXPECT_TRUE(FileRead(pbldet_file, 1, "D", 1, buffer, 0, &row, 0)) << key;
  return row;
}

pblink_rec pb_edit_link(const char* key) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key);
  pblink_rec row{};
  EXPECT_TRUE(FileRead(pblink_file, 1, "D", 1, buffer, 0, &row, 0)) << key;
  return row;
}

}  // namespace

TEST(PbTreeEdit, AFirstChildReplacesTheLeafsAmountsUpTheTree) {
  fixture::RunCompany company(pb_edit_tree, "pb_first_child");
  pb_node* leaf = pb_node_open_full("LF", 0, 'D', "001");
  ASSERT_NE(leaf, nullptr);
  pbldet_rec child{};
  std::snprintf(child.project_code, sizeof child.project_code, "%-20.20s", "PRJ");
  child.amount_0 = 40;
  ASSERT_EQ(pb_add_first_child(leaf, &child, nullptr, "001"), -1) << pb_error_number();
  EXPECT_EQ(std::string(leaf->link.link_key, 12), "000000101001");
  EXPECT_EQ(std::string(leaf->link.parent, 9), "LF       ");
  EXPECT_EQ(std::string(pb_edit_link("LF       001").child, 9), "000000101");
  EXPECT_DOUBLE_EQ(pb_edit_details("LF       001").amount_0, 40);
  EXPECT_DOUBLE_EQ(pb_edit_details("T        001").amount_0, 40);
  EXPECT_DOUBLE_EQ(pb_edit_details("000000101001").amount_0, 40);
  pb_node_free(leaf);
}

TEST(PbTreeEdit, ALinkGoesAfterTheLastAComponentNotBetweenLinkAndIt) {
  fixture::RunCompany company(pb_edit_tree, "pb_insert_after");
  pb_node* node = pb_node_open_full("L1", 0, 'D', "001");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(pb_insert_after(node, nullptr, nullptr, "001"), 0);
  EXPECT_EQ(pb_error_number(), pb_error::bad_position);
  ASSERT_EQ(pb_node_next(node), -1);
  ASSERT_EQ(node->kind, 'A');
  ASSERT_EQ(pb_insert_after(node, nullptr, nullptr, "001"), -1) << pb_error_number();
  EXPECT_EQ(node->kind, 'E');
  const pblink_rec added = pb_edit_link("000000101001");
  EXPECT_EQ(std::string(added.prev, 9), "L1       ");
  EXPECT_EQ(std::string(added.parent, 9), "T        ");
  EXPECT_EQ(std::string(pb_edit_link("L1       001").next, 9), "000000101");
  pb_node_free(node);
}

TEST(PbTreeEdit, AListEndsAtComponent9999) {
  fixture::RunCompany company(pb_edit_tree, "pb_list_full");
  pbattcom_rec row{};
  EXPECT_EQ(pb_component_new_row(&row, 'B', "B9", "001"), 0);
  EXPECT_EQ(pb_error_number(), pb_error::list_full);
  ASSERT_EQ(pb_component_new_row(&row, 'A', "B9", "001"), -1);
  EXPECT_EQ(pb_component_number(&row), 1);
}

// A list whose last component cannot be read (its row damaged) is no empty
// list: no component is numbered 1 beside the one already there.
TEST(PbTreeEdit, ANewComponentIsNotNumberedFromAListThatCannotBeRead) {
  fixture::RunCompany company(pb_edit_tree, "pb_list_unreadable");
  ASSERT_EQ(fixture::damage_rows(company.file("pb/pbattcom.m"), "WHERE CAST(k1 AS TEXT) = 'L1       A0001001'"), 1);
  pb_set_error(0);
  pbattcom_rec row{};
  EXPECT_EQ(pb_component_new_row(&row, 'A', "L1", "002"), 0);
  EXPECT_EQ(pb_error_number(), pb_error::read_failed);
  char key[121] = "L1       A0001002";
  pbattcom_rec written{};
  EXPECT_FALSE(FileRead(pbattcom_file, 1, "D", 1, key, 0, &written, 0));
}

TEST(PbTreeEdit, NewPlannedValuesOfALaterVersionSplitTheDetails) {
  fixture::RunCompany company(pb_edit_tree, "pb_details_split");
  pb_node* node = pb_node_open_full("LF", 0, 'D', "003");
  ASSERT_NE(node, nullptr);
  pbldet_rec changed = *pb_node_details(node);
  changed.planned_quantity = 8;
  ASSERT_EQ(pb_details_update(node, &changed, nullptr, "003"), -1) << pb_error_number();
  const pbldet_rec closed = pb_edit_details("LF       001");
  EXPECT_STREQ(closed.to_version, "002");
  EXPECT_STREQ(closed.status, "A");
  EXPECT_DOUBLE_EQ(closed.planned_quantity, 5);
  const pbldet_rec current = pb_edit_details("LF       003");
  EXPECT_STREQ(current.status, "C");
  EXPECT_DOUBLE_EQ(current.planned_quantity, 8);
  pb_node_free(node);
  // In the row's own version the row is rewritten in place.
  pb_node* same = pb_node_open_full("L1", 0, 'D', "001");
  pbldet_rec edited = *pb_node_details(same);
  edited.planned_quantity = 2;
  ASSERT_EQ(pb_details_update(same, &edited, nullptr, "001"), -1);
  EXPECT_DOUBLE_EQ(pb_edit_details("L1       001").planned_quantity, 2);
  char key[121] = "L1       002";
  pbldet_rec none{};
  EXPECT_FALSE(FileRead(pbldet_file, 1, "D", 1, key, 0, &none, 0));
  pb_node_free(same);
}

TEST(PbTreeEdit, DeletingALinkEndsItsSubTreeAndComponents) {
  fixture::RunCompany company(pb_edit_tree, "pb_delete");
  pb_node* node = pb_node_open_full("L1", 0, 'D', "004");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(pb_element_delete(node, "004"), -1) << pb_error_number();
  const pblink_rec link = pb_edit_link("L1       001");
  EXPECT_STREQ(link.to_version, "003");
  EXPECT_STREQ(link.status, "D");
  const pbldet_rec details = pb_edit_details("L1       001");
  EXPECT_STREQ(details.status, "D");
  EXPECT_DOUBLE_EQ(double{details.ordered_quantity}, 0);
  EXPECT_STREQ(pb_edit_link("C1       001").status, "d");
  EXPECT_STREQ(pb_edit_details("C1       001").to_version, "003");
  char key[121] = "L1       A0001001";
  pbattcom_rec component{};
  ASSERT_TRUE(FileRead(pbattcom_file, 1, "D", 1, key, 0, &component, 0));
  EXPECT_STREQ(component.status, "D");
  EXPECT_STREQ(component.to_version, "003");
  char child_key[121] = "C1       B0001001";
  ASSERT_TRUE(FileRead(pbattcom_file, 1, "D", 1, child_key, 0, &component, 0));
  EXPECT_STREQ(component.status, "D");
  char other_key[121] = "B9       B9999001";
  ASSERT_TRUE(FileRead(pbattcom_file, 1, "D", 1, other_key, 0, &component, 0));
  EXPECT_STREQ(component.status, "C");  // another link's component is left alone
  pb_node_free(node);
}

TEST(PbTreeEdit, ComponentsAreAttachedBeforeAndAfterALink) {
  fixture::RunCompany company(pb_edit_tree, "pb_components");
  pb_node* node = pb_node_open_full("LF", 0, 'D', "001");
  ASSERT_NE(node, nullptr);
  pbattcom_rec given{};
  std::snprintf(given.description, sizeof given.description, "%s", "first");
  ASSERT_EQ(pb_component_insert_before(node, &given, 'B', "001"), -1) << pb_error_number();
  EXPECT_EQ(node->kind, 'B');
  std::snprintf(given.description, sizeof given.description, "%s", "second");
  ASSERT_EQ(pb_component_insert_after(node, &given, 'B', "001"), -1) << pb_error_number();
  EXPECT_EQ(pb_component_number(&node->component), 2);
  pb_node* link = pb_node_open_full("LF", 0, 'D', "001");
  std::snprintf(given.description, sizeof given.description, "%s", "after");
  ASSERT_EQ(pb_component_insert_after(link, &given, 'A', "001"), -1) << pb_error_number();
  std::snprintf(given.description, sizeof given.description, "%s", "changed");
  ASSERT_EQ(pb_component_update(link, &given), -1);
  const pbldet_rec details = pb_edit_details("LF       001");
  EXPECT_EQ(int{details.b_first}, 1);
  EXPECT_EQ(int{details.b_last}, 2);
  EXPECT_EQ(int{details.a_first}, 1);
  EXPECT_EQ(int{details.a_last}, 1);
  std::string order;
  pb_node* walk = pb_node_open("LF", "001");
  for (int moved = pb_node_first(walk); moved && walk->link.link_key[0] == 'L' && walk->link.link_key[1] == 'F';
       moved = pb_node_next(walk))
    order += std::string(1, walk->kind) + (walk->kind == 'D' ? "" : walk->component.description) + " ";
  EXPECT_EQ(order, "Bfirst Bsecond D Achanged ");
  for (pb_node* n : {node, link, walk}) pb_node_free(n);
}

namespace {

// MAIN's tree holds N, the sub-project node of SUB; SUB2 already has a tree
// whose root is S2R.
constexpr const char* pb_sub_projects = R"(
system PBFILESDD "pb/"
system STVALDEC "2"
system PBLASTLINK "000000200"
table prpj
row
  code "MAIN"
row
  code "SUB"
  parent "MAIN"
table pbvers
row
  project "SUB"
  version "001"
row
  project "SUB2"
  version "001"
  root_link "S2R      "
table pblink
row
  link_key "N        001"
  status "C"
row
  link_key "SR       001"
  status "C"
row
  link_key "S2R      001"
  status "C"
table pbldet
row
  link_key "N        001"
  status "C"
  project_code "MAIN"
  node_type "5"
  reference "SUB"
table pbunatt
)";

std::string& pb_reassigned() {
  static std::string text;
  return text;
}

void pb_reassign_capture(const char* sub_project, const char* project, const char* other, const char* message) {
  pb_reassigned() += std::string(message) + " " + trimmed_right(sub_project) + " " + trimmed_right(project) + " " +
                     trimmed_right(other) + ";";
}

}  // namespace

TEST(PbTreeEdit, SubProjectTreesHangUnderTheirNodes) {
  fixture::RunCompany company(pb_sub_projects, "pb_sub_projects");
  pbvers_rec version{};
  std::memcpy(version.project, "SUB                 001", 23);
  ASSERT_EQ(pb_version_set_root(&version, "SR"), -1) << pb_error_number();
  char key[121] = "SUB                 001";
  pbvers_rec stored{};
  ASSERT_TRUE(FileRead(pbvers_file, 1, "D", 1, key, 0, &stored, 0));
  EXPECT_EQ(std::string(stored.root_link, 9), "SR       ");
  EXPECT_EQ(std::string(pb_edit_link("SR       001").parent, 9), "N        ");
  EXPECT_EQ(std::string(pb_edit_link("N        001").child, 9), "SR       ");

  pb_reassigned().clear();
  pb_hooks_register(nullptr, pb_reassign_capture);
  pbldet_rec details{};
  std::snprintf(details.project_code, sizeof details.project_code, "%-20.20s", "MAIN");
  details.node_type[0] = '5';
  std::snprintf(details.reference, sizeof details.reference, "%-22.22s", "SUB2");
  pb_node* node = pb_link_create(&details, nullptr, "001");
  pb_hooks_register(nullptr, nullptr);
  ASSERT_NE(node, nullptr) << pb_error_number();
  EXPECT_EQ(std::string(node->link.child, 9), "S2R      ");
  EXPECT_EQ(std::string(pb_edit_link("S2R      001").parent, 9), "000000201");
  EXPECT_EQ(pb_reassigned(), "proj_reassign_add SUB2 MAIN ;");
  pb_node_free(node);
}

// Ending a link whose components or bookmarks cannot be read fails as a
// failed read: they are not taken for none, to stay current on the ended
// link.
TEST(PbTreeEdit, EndingALinkFailsWhenItsComponentsOrBookmarksCannotBeRead) {
  for (const char* table : {"pb/pbattcom.m", "pb/pbbookmk.m"}) {
    fixture::RunCompany company(pb_edit_tree, std::string("pb_end_unreadable_") + table[3]);
    pblink_rec link = pb_edit_link("L1       001");
    pbldet_rec details = pb_edit_details("L1       001");
    ASSERT_TRUE(fixture::remove_table(company.file(table))) << table;
    EXPECT_EQ(pb_link_end_at_version(&link, &details, "003", "D"), 0) << table;
    EXPECT_EQ(pb_error_number(), pb_error::read_failed) << table;
  }
}

// Deleting a link whose bookmarks cannot be read fails the caller's
// transaction: after it, the link and its components are as they were.
TEST(PbTreeEdit, DeletingALinkWithUnreadableBookmarksFailsTheCallersTransaction) {
  fixture::RunCompany company(pb_edit_tree, "pb_delete_unreadable_bookmarks");
  pb_node* node = pb_node_open_full("L1", 0, 'D', "004");
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(fixture::remove_table(company.file("pb/pbbookmk.m")));
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(pb_element_delete(node, "004"), 0);
  EXPECT_EQ(pb_error_number(), pb_error::read_failed);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_EQ(dbi_commitx(), -1);
  pb_node_free(node);
  EXPECT_STREQ(pb_edit_link("L1       001").status, "C");
  EXPECT_STREQ(pb_edit_link("C1       001").status, "C");
  char key[121] = "L1       A0001001";
  pbattcom_rec component{};
  ASSERT_TRUE(FileRead(pbattcom_file, 1, "D", 1, key, 0, &component, 0));
  EXPECT_STREQ(component.status, "C");
}

// A sub-project node inserted beside a link hangs the sub-project's tree
// under it, its own row keeping the child; when the sub-project's versions
// cannot be read (their file damaged) no node is made.
TEST(PbTreeEdit, ASubProjectNodeKeepsItsTreeOrIsNotMade) {
  fixture::RunCompany company(pb_sub_projects, "pb_sub_project_insert");
  pb_node* node = pb_node_open_full("N", 0, 'D', "001");
  ASSERT_NE(node, nullptr);
  pbldet_rec details{};
  std::snprintf(details.project_code, sizeof details.project_code, "%-20.20s", "MAIN");
  details.node_type[0] = '5';
  std::snprintf(details.reference, sizeof details.reference, "%-22.22s", "SUB2");
  ASSERT_EQ(pb_insert_after(node, &details, nullptr, "001"), -1) << pb_error_number();
  const std::string added = std::string(node->link.link_key, 9);
  EXPECT_EQ(std::string(pb_edit_link((added + "001").c_str()).child, 9), "S2R      ");
  EXPECT_EQ(std::string(pb_edit_link("S2R      001").parent, 9), added);
  EXPECT_EQ(std::string(pb_edit_link("N        001").next, 9), added);
  pb_node_free(node);

  ASSERT_TRUE(fixture::damage_table(company.file("pb/pbvers.m")));
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(pb_link_create(&details, nullptr, "001"), nullptr);
  EXPECT_EQ(pb_error_number(), pb_error::read_failed);
  EXPECT_EQ(dbi_commitx(), -1);  // the new link is not kept
}

// A link or details table that cannot be read (its file damaged) is not
// taken for one without the rows: the pointers are not reported set, the
// order node not reported missing, and the run from a key keeps the
// failed read's status rather than that of a read past it.
TEST(PbTreeEdit, UnreadableLinkTablesAreNotTakenForNoRows) {
  const struct {
    const char* name;
    const char* damaged;
    int pointers;  // of L1
    int pointers_error;
    int order_node_error;  // of SUB's node in MAIN, type 5: no order node
    bool from_found;  // the details run from "N" ("N        001" follows)
  } cases[] = {
      {"readable", nullptr, -1, 0, pb_error::not_found, true},
      {"links_damaged", "pb/pblink.m", 0, pb_error::read_failed, pb_error::not_found, true},
      {"details_damaged", "pb/pbldet.m", -1, 0, pb_error::read_failed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(pb_sub_projects, std::string("pb_unreadable_") + c.name);
    if (c.damaged) {
      EXPECT_TRUE(fixture::damage_table(company.file(c.damaged)));
    }
    pb_set_error(0);
    EXPECT_EQ(pb_link_pointers_set("N", nullptr, nullptr, "SR"), c.pointers);
    EXPECT_EQ(pb_error_number(), c.pointers_error);
    char link_id[pb_id_width + 1] = {};
    EXPECT_EQ(pb_order_node_find("MAIN", "SUB", link_id), 0);
    EXPECT_EQ(pb_error_number(), c.order_node_error);
    char key[121] = "N";
    pbldet_rec row{};
    EXPECT_EQ(FileReadFrom(pbldet_file, 1, 1, key, &row) != 0, c.from_found);
    if (c.from_found) {
      EXPECT_EQ(std::string(row.link_key, 12), "N        001");
    } else {
      EXPECT_FALSE(dbstatus::no_row(*Geterrcode())) << *Geterrcode();
    }
  }
}

// A version's root whose parent's sub-project node cannot be looked for
// (the details damaged) is not left stored as if the node were missing:
// the edit fails and the version keeps no root.
TEST(PbTreeEdit, AnUnreadableSubProjectScanStoresNoRoot) {
  fixture::RunCompany company(pb_sub_projects, "pb_sub_project_unreadable");
  ASSERT_TRUE(fixture::damage_table(company.file("pb/pbldet.m")));
  pbvers_rec version{};
  std::memcpy(version.project, "SUB                 001", 23);
  EXPECT_EQ(pb_version_set_root(&version, "SR"), 0);
  EXPECT_EQ(pb_error_number(), pb_error::read_failed);
  char key[121] = "SUB                 001";
  pbvers_rec stored{};
  ASSERT_TRUE(FileRead(pbvers_file, 1, "D", 1, key, 0, &stored, 0));
  EXPECT_NE(std::string(stored.root_link, 9), "SR       ");
}

// A version's root whose project cannot be read (its row damaged) is not
// taken for a project without a parent: the edit fails, the caller's
// transaction with it, and the version keeps no root. So does a root or
// sub-project node link that cannot be read.
TEST(PbTreeEdit, AnUnreadableProjectOrLinkStoresNoRoot) {
  const struct {
    const char* table;
    const char* condition;
  } cases[] = {
      {"pr/prpj.m", "WHERE substr(CAST(k1 AS TEXT), 1, 4) = 'SUB '"},
      {"pb/pblink.m", "WHERE CAST(k1 AS TEXT) = 'SR       001'"},
      {"pb/pblink.m", "WHERE CAST(k1 AS TEXT) = 'N        001'"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.condition);
    fixture::RunCompany company(pb_sub_projects, "pb_root_unreadable_" + std::to_string(++n));
    ASSERT_EQ(fixture::damage_rows(company.file(c.table), c.condition), 1);
    pbvers_rec version{};
    std::memcpy(version.project, "SUB                 001", 23);
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(pb_version_set_root(&version, "SR"), 0);
    EXPECT_EQ(pb_error_number(), pb_error::read_failed);
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_EQ(dbi_commitx(), -1);
    char key[121] = "SUB                 001";
    pbvers_rec stored{};
    ASSERT_TRUE(FileRead(pbvers_file, 1, "D", 1, key, 0, &stored, 0));
    EXPECT_NE(std::string(stored.root_link, 9), "SR       ");
  }
}

TEST(PbTreeEdit, ARollUpOverAncestorsThatCannotBeReadFails) {
  fixture::RunCompany company(pb_edit_tree, "pb_rollup_unreadable");
  pb_node* leaf = pb_node_open_full("C1", 0, 'D', "001");
  ASSERT_NE(leaf, nullptr);
  ASSERT_EQ(pb_ancestors_collect(leaf, 0), -1);
  ASSERT_TRUE(fixture::damage_table(company.file("pb/pbldet.m")));
  pbldet_rec added{};
  added.amount_0 = 25;
  EXPECT_EQ(pb_rollup_add(&added), 0);
  EXPECT_EQ(pb_error_number(), pb_error::read_failed);
  pb_ancestors_free();
  pb_node_free(leaf);
}

// A level hung under a new parent moves whole or not at all: a sibling that
// cannot be read is no end of the level, and the links already moved go
// back.
TEST(PbTreeEdit, ALevelTakesItsNewParentWholeOrNotAtAll) {
  fixture::RunCompany company(pb_edit_tree, "pb_parent_unreadable_sibling");
  ASSERT_EQ(fixture::damage_rows(company.file("pb/pblink.m"), "WHERE CAST(k1 AS TEXT) = 'L1       001'"), 1);
  EXPECT_EQ(pb_link_parent_set("B9", "LF"), 0);
  EXPECT_EQ(pb_error_number(), pb_error::read_failed);
  EXPECT_EQ(std::string(pb_edit_link("LF       001").parent, 9), "T        ");
}

// A sub-tree that cannot be read is not ended in part: deleting its link
// fails as a failed read and the link stays current, whether the row that
// cannot be read is the link's child or a grandchild under the last link
// of a level (not taken for that level's end).
TEST(PbTreeEdit, DeletingALinkWhoseSubTreeCannotBeReadEndsNothing) {
  int n = 0;
  for (const char* deleted : {"L1", "T"}) {
    fixture::RunCompany company(pb_edit_tree, "pb_delete_unreadable_child_" + std::to_string(++n));
    pb_node* node = pb_node_open_full(deleted, 0, 'D', "004");
    ASSERT_NE(node, nullptr) << deleted;
    ASSERT_EQ(fixture::damage_rows(company.file("pb/pblink.m"), "WHERE CAST(k1 AS TEXT) = 'C1       001'"), 1);
    pb_set_error(0);
    EXPECT_EQ(pb_element_delete(node, "004"), 0) << deleted;
    EXPECT_EQ(pb_error_number(), pb_error::read_failed) << deleted;
    pb_node_free(node);
    EXPECT_STREQ(pb_edit_link((std::string(deleted) + std::string(9 - std::strlen(deleted), ' ') + "001").c_str()).status,
                 "C")
        << deleted;
    EXPECT_STREQ(pb_edit_details("L1       001").status, "C") << deleted;
    EXPECT_STREQ(pb_edit_details("C1       001").status, "C") << deleted;
  }
}

// An element beside the node that cannot be read is no element that is not
// there: a link or component insert that must look at it fails as a failed
// read and writes nothing, never passes the check on a guess nor reports a
// bad position.
TEST(PbTreeEdit, AnInsertBesideAnElementThatCannotBeReadFails) {
  struct Case {
    const char* table;
    const char* damaged;  // key 1 of the row
    const char* insert;   // link after/before, component after/before, with the list
  };
  const Case cases[] = {
      {"pbattcom", "L1       A0001001", "link after"},
      {"pbldet", "LF       001", "link before"},
      {"pbattcom", "L1       A0001001", "component after B"},
      {"pbldet", "LF       001", "component before A"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string label = std::string(c.insert) + " " + c.damaged;
    fixture::RunCompany company(pb_edit_tree, "pb_insert_unreadable_" + std::to_string(++n));
    pb_node* node = pb_node_open_full("L1", 0, 'D', "001");
    ASSERT_NE(node, nullptr) << label;
    ASSERT_EQ(fixture::damage_rows(company.file(std::string("pb/") + c.table + ".m"),
                                   std::string("WHERE CAST(k1 AS TEXT) = '") + c.damaged + "'"),
              1)
        << label;
    pb_set_error(0);
    const std::string insert = c.insert;
    pbldet_rec details{};
    pbattcom_rec component{};
    const int answer = insert == "link after"          ? pb_insert_after(node, &details, nullptr, "001")
                       : insert == "link before"       ? pb_insert_before(node, &details, nullptr, "001")
                       : insert == "component after B" ? pb_component_insert_after(node, &component, 'B', "001")
                                                       : pb_component_insert_before(node, &component, 'A', "001");
    EXPECT_EQ(answer, 0) << label;
    EXPECT_EQ(pb_error_number(), pb_error::read_failed) << label;
    pb_node_free(node);
    const pblink_rec link = pb_edit_link("L1       001");
    EXPECT_TRUE(pb_id_blank(link.next)) << label;
    EXPECT_EQ(std::string(link.prev, 9), "LF       ") << label;
    const pbldet_rec l1 = pb_edit_details("L1       001");
    EXPECT_EQ(int{l1.b_first}, 0) << label;
    EXPECT_EQ(int{l1.a_last}, 1) << label;
  }
}

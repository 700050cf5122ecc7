// The criteria dataset: an order's rows read along a join path into set
// items, its data rows and sub-datasets, the levels walked, and the cases in
// which no row or no dataset comes back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "src/charges/dataset/criteria_dataset.h"
#include "src/charges/engine_memory.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/lists/charge_lists.h"
#include "src/cyclor/rows/order_header.h"
#include "tools/run_company.h"
#include "src/datafile/list/linked_list.h"
#include "tools/test_rows.h"

namespace {

// The order's lines in a table outside the table directory, so that the
// dataset opens one table by its dictionary name: order, line, warehouse,
// product.
const dictionary::Registration line_table({-1, "cg_test_line", "cgtline.m", "OPFILESDD", "Dataset test lines", 'S',
                                           40,
                                           {{"order_no", 1, 0, 10},
                                            {"lineno", 1, 10, 4},
                                            {"warehouse", 1, 15, 3},
                                            {"product", 1, 18, 21}},
                                           {{"by_line", {"order_no", "lineno"}, true}},
                                           {}});

std::string line_row(const char* order, int line, const char* warehouse, const char* product) {
  char text[200];
  std::snprintf(text, sizeof text, "row\norder_no \"%s\"\nlineno \"%4d\"\nwarehouse \"%s\"\nproduct \"%s\"\n", order,
                line, warehouse, product);
  return text;
}

std::string stock_row(const char* warehouse, const char* product) {
  return std::string("row\nwarehouse \"") + warehouse + "\"\nproduct \"" + product + "\"\n";
}

// ORD1 with two lines of one product and a line of a product without a
// stock row; ORD2 without lines.
std::string orders() {
  return "table ophead.m\nrow\norder_no \"ORD1\"\ncustomer \"C1\"\nrow\norder_no \"ORD2\"\ncustomer \"C2\"\n"
         "table cgtline.m\n" +
         line_row("ORD1", 1, "01", "A1") + line_row("ORD1", 2, "01", "A1") + line_row("ORD1", 3, "01", "NONE") +
         "table stock.m\n" + stock_row("01", "A1");
}

struct Join {
  const char* column;
  int first, last;
};

// A path of the header (level 1), its lines (level 2) and each line's stock
// row; the descriptions belong to the path's owner.
class OrderPath {
 public:
  explicit OrderPath(std::vector<Join> line_join = {{"order_no", 1, 10}}) {
    add(1, "sop_order_header", "", false, {});
    add(2, "cg_test_line", "sop_order_header", true, line_join);
    add(2, "stock", "cg_test_line", false, {{"warehouse", 1, 2}, {"product", 1, 20}});
  }
  ~OrderPath() {
    CGFreeEJPathList(path);
    for (DbTable* description : descriptions) db_undescribe(description);
  }
  LinkedList* path = CGCreateEJPathList();

 private:
  void add(int level, const char* table, const char* link, bool one_to_many, const std::vector<Join>& joins) {
    cg_ejpath_rec step{};
    CGLevelText(step.level, level);
    std::snprintf(step.table, sizeof step.table, "%s", table);
    std::snprintf(step.link_table, sizeof step.link_table, "%s", link);
    DbTable* description = db_describe(table, nullptr);
    step.description = description;
    descriptions.push_back(description);
    step.one_to_many = one_to_many ? -1 : 0;
    step.key_number = 1;
    int n = 0;
    for (const Join& join : joins) {
      step.columns[n] = CGStrDup(join.column);
      step.first[n] = join.first;
      step.last[n++] = join.last;
    }
    CGAddEJPath(path, &step);
  }
  std::vector<DbTable*> descriptions;
};

// "table/key" of every item of the list in key order (the order of
// building), keys trimmed.
std::string items_text(LinkedList* items) {
  std::string text;
  cg_set_item_rec item;
  for (const char* mode = "F"; list_read(items, mode, 0, nullptr, &item); mode = "N") {
    char table[21], key[41];
    CGSplitEntityEntry(item.entity, table, key);
    std::string t = table, k = key;
    t.erase(t.find_last_not_of(' ') + 1);
    k.erase(k.find_last_not_of(' ') + 1);
    text += t + "/" + k + ";";
  }
  return text;
}

struct Lists {
  LinkedList* callers = CGCreateEntityList();
  LinkedList* fresh = CGCreateEntityList();
  LinkedList* dataset = CGCreateDataSet();
  LinkedList* data_row = CGCreateDataRow();
  ~Lists() {
    CGFreeEntityList(callers);
    CGFreeEntityList(fresh);
    CGFreeDataSet(dataset);
    CGFreeDataRow(data_row);
  }
};

// Every data row of the dataset, one "[...]" each.
std::string data_rows(LinkedList* dataset, LinkedList* data_row) {
  std::string text;
  cg_set_item_rec current{};
  while (GetNextDataRow(dataset, &current, data_row)) text += "[" + items_text(data_row) + "]";
  return text;
}

}  // namespace

TEST(CriteriaDataset, OrderWithLinesGivesADataRowPerLine) {
  fixture::RunCompany company(orders(), "dataset_lines");
  OrderPath order;
  Lists lists;
  ASSERT_EQ(DataSetRetrieval(order.path, "ORD1", lists.callers, lists.fresh, lists.dataset), -1);
  // Items in depth-first order; the third line's product has no stock row.
  EXPECT_EQ(items_text(lists.dataset),
            "sop_order_header/ORD1;cg_test_line/ORD1         1;stock/01A1;cg_test_line/ORD1         2;stock/01A1;"
            "cg_test_line/ORD1         3;");
  // The stock row read for both lines is entered once.
  EXPECT_EQ(lists.fresh->record_count, 5);
  cg_set_item_rec first_stock, second_stock;
  ASSERT_EQ(list_read(lists.dataset, "D", 0, const_cast<char*>("0000000003"), &first_stock), -1);
  ASSERT_EQ(list_read(lists.dataset, "D", 0, const_cast<char*>("0000000005"), &second_stock), -1);
  EXPECT_EQ(static_cast<void*>(first_stock.entity), static_cast<void*>(second_stock.entity));
  EXPECT_EQ(data_rows(lists.dataset, lists.data_row),
            "[sop_order_header/ORD1;cg_test_line/ORD1         1;stock/01A1;]"
            "[sop_order_header/ORD1;cg_test_line/ORD1         2;stock/01A1;]"
            "[sop_order_header/ORD1;cg_test_line/ORD1         3;]");
  // A data row's row of a table, with the table's description.
  cg_set_item_rec current{};
  ASSERT_EQ(GetNextDataRow(lists.dataset, &current, lists.data_row), -1);
  DbTable* description = nullptr;
  cg_entity_rec* header = GetEntityInfoFromDataRow(lists.data_row, order.path, &description, "sop_order_header");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(description->record_length, static_cast<int>(ophead_size));
  EXPECT_EQ(std::string(reinterpret_cast<const ophead_rec*>(header->row)->customer, 2), "C1");
  EXPECT_EQ(GetEntityInfoFromDataRow(lists.data_row, order.path, &description, "no_such_table"), nullptr);
}

TEST(CriteriaDataset, LevelsAndSubDatasets) {
  fixture::RunCompany company(orders(), "dataset_levels");
  OrderPath order;
  Lists lists;
  ASSERT_EQ(DataSetRetrieval(order.path, "ORD1", lists.callers, lists.fresh, lists.dataset), -1);
  std::string keys;
  cg_set_item_rec item{};
  while (GetNextSetItemAtLevelN(lists.dataset, &item, 2)) keys += std::string(item.key) + ";";
  EXPECT_EQ(keys, "0000000002;0000000004;0000000006;");
  // The root has no item after it at level 1.
  item = cg_set_item_rec{};
  ASSERT_EQ(GetNextSetItemAtLevelN(lists.dataset, &item, 1), -1);
  EXPECT_STREQ(item.key, "0000000001");
  EXPECT_EQ(GetNextSetItemAtLevelN(lists.dataset, &item, 1), 0);
  // The sub-dataset of the second line holds the root, and its one leaf.
  cg_set_item_rec second_line;
  ASSERT_EQ(list_read(lists.dataset, "D", 0, const_cast<char*>("0000000004"), &second_line), -1);
  LinkedList* sub_dataset = CGCreateDataRow();
  ASSERT_EQ(GetSubDataSet(lists.dataset, &second_line, sub_dataset), -1);
  EXPECT_EQ(data_rows(sub_dataset, lists.data_row), "[sop_order_header/ORD1;cg_test_line/ORD1         2;stock/01A1;]");
  CGFreeDataRow(sub_dataset);
}

TEST(CriteriaDataset, OrderWithoutLinesAndRowsTheCallerHolds) {
  fixture::RunCompany company(orders(), "dataset_no_lines");
  OrderPath order;
  Lists lists;
  // The caller holds the order header being entered: its copy is used.
  ophead_rec held{};
  std::snprintf(held.order_no, sizeof held.order_no, "ORD2");
  std::snprintf(held.customer, sizeof held.customer, "HELD");
  cg_entity_rec entry{};
  CGEntityEntry(&entry, "sop_order_header", "ORD2");
  entry.row = static_cast<char*>(CGAlloc(sizeof held, 1));
  std::memcpy(entry.row, &held, sizeof held);
  CGAddEntity(lists.callers, &entry);
  ASSERT_EQ(DataSetRetrieval(order.path, "ORD2", lists.callers, lists.fresh, lists.dataset), -1);
  EXPECT_EQ(data_rows(lists.dataset, lists.data_row), "[sop_order_header/ORD2;]");
  cg_set_item_rec root;
  ASSERT_EQ(list_read(lists.dataset, "F", 0, nullptr, &root), -1);
  EXPECT_STREQ(reinterpret_cast<const ophead_rec*>(root.entity->row)->customer, "HELD");
  EXPECT_NE(static_cast<void*>(root.entity->row), static_cast<void*>(entry.row));  // a copy in the fresh list
}

TEST(CriteriaDataset, NoDatasetAndNoRows) {
  fixture::RunCompany company(orders(), "dataset_failures");
  Lists lists;
  {
    // No row of the entity key: nothing built, both lists emptied.
    OrderPath order;
    EXPECT_EQ(DataSetRetrieval(order.path, "ORD9", lists.callers, lists.fresh, lists.dataset), 0);
    EXPECT_EQ(lists.dataset->record_count, 0);
    EXPECT_EQ(lists.fresh->record_count, 0);
  }
  {
    // A join key of more than 40 characters finds no row: the order stands alone.
    OrderPath order({{"order_no", 1, 10}, {"order_no", 1, 10}, {"order_no", 1, 10}, {"order_no", 1, 10},
                     {"order_no", 1, 1}});
    ASSERT_EQ(DataSetRetrieval(order.path, "ORD1", lists.callers, lists.fresh, lists.dataset), -1);
    EXPECT_EQ(data_rows(lists.dataset, lists.data_row), "[sop_order_header/ORD1;]");
  }
  {
    // A table that cannot be opened, which is reported.
    OrderPath order;
    ASSERT_TRUE(fixture::remove_table(company.path() + "/op/cgtline.m"));
    EXPECT_EQ(DataSetRetrieval(order.path, "ORD1", lists.callers, lists.fresh, lists.dataset), 0);
    EXPECT_NE(fixture::run_log_text().find("table cg_test_line could not be read"), std::string::npos);
  }
}

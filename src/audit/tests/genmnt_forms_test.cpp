// The forms, print forms and texts generic maintenance ships: every field
// names a column of its table, every column on a main form has its list
// heading, and every message the maintenance shows has a text, so that no
// screen shows a "%%" placeholder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "tools/run_company.h"

namespace {

// The names of the fields of a form or print file ("field NAME ...").
std::vector<std::string> field_names(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> names;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string word, name;
    if (words >> word >> name && word == "field") names.push_back(name);
  }
  return names;
}

const std::string resources = CYCLOR_SOURCE_DIR "/resources/";

}  // namespace

TEST(GenericMaintenanceForms, EachShippedFieldIsAColumnWithItsHeading) {
  fixture::RunCompany company("", "genmnt_forms");
  for (const char* table : {"sop_order_header", "sop_order_detail", "stock", "slcust", "slitem"}) {
    DbTable* description = db_describe(table, nullptr);
    ASSERT_NE(description, nullptr) << table;
    setapp("rw", table, 10);
    const std::vector<std::string> form = field_names(resources + "forms/rw/" + table + ".frm");
    EXPECT_FALSE(form.empty()) << table;
    for (const std::string& field : form) {
      EXPECT_NE(db_findcol(description, field.c_str()), nullptr) << table << ".frm: " << field;
      EXPECT_TRUE(message_exists(field.c_str())) << table << ": no heading for " << field;
    }
    for (const std::string& field : field_names(resources + "prints/rw/" + table + ".prt"))
      if (field != "date" && field != "time" && field != "no_of_records") {
        EXPECT_NE(db_findcol(description, field.c_str()), nullptr) << table << ".prt: " << field;
      }
    db_undescribe(description);
  }
}

TEST(GenericMaintenanceForms, EveryMessageShownHasItsText) {
  fixture::RunCompany company("", "genmnt_messages");
  setapp("rw", "sop_order_header", 10);
  for (const char* key :
       {"bad_dbtable", "bad_dbtable_name", "no_main_form", "no_print_form", "too_many_key_cols", "bad_kefkey",
        "bad_defkey", "record_not_found", "record_in_use", "already_used", "unsupported_type", "record_erased",
        "erase_question", "record_not_erased", "record_not_stored", "record_not_removed", "end_of_file",
        "printing_in_progress", "spool_not_opened", "f1_abandon", "f2_list", "f2_lookup", "f4_copy", "f5_erase",
        "f9_accept", "f10_print", "next_number", "scr_confirm_delete", "scr_delete_question"})
    EXPECT_TRUE(message_exists(key)) << key;
}

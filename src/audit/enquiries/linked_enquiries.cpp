// The linked enquiries of a row and the enquiry of a table by key.
#include "src/audit/enquiries/linked_enquiries.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/browse/row_browse.h"
#include "src/audit/enquiries/enquiry_choosers.h"
#include "src/audit/enquiries/enquiry_load.h"
#include "src/audit/enquiries/enquiry_tables.h"
#include "src/audit/screens/audit_browse_keys.h"
#include "src/audit/screens/row_enquiry.h"
#include "src/audit/storage_stop.h"
#include "src/common/link_browse/link_browse.h"
#include "src/datafile/dictionary/dict_checks.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/fixed_fields.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Lists what can be reached from one table row, its related enquiries and the joins of its table,
// and runs the line the operator picks. LinkedEnquiries builds the list: JoinEnquiryEntry finds a
// key of the related table for each join, and BuildJoinKey fills it from the row. The browse then
// calls choose_line, which works on the JoinsBrowse that LinkedEnquiries keeps on its stack.
// EnquireTableByKey stands apart and opens a table directly from a key text.
constexpr int kLinkedEnquiriesName = 20;
constexpr int kJoinParts = 8;
constexpr int kLinkedEnquiriesJoinsTable = 4;
constexpr int kKeyText = 120;
constexpr const char* kLinkedEnquiriesForm = "Ajoins";

// A name may fill all 20 characters without an ending zero, so the length is bounded. Trailing
// blanks go, so that stored names compare equal to dictionary names.
std::string name_of(const char* field) { return trimmed_right(std::string(field, strnlen(field, kLinkedEnquiriesName))); }

// "AUJOINPOP" "YES": joins that cannot be followed say why; read once per list.
bool join_popups = false;
bool popups_wanted() { return join_popups; }

// Whether an enquiry of the definitions relates to the table (key 2).
bool has_related_enquiry(const std::string& table) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-20.20s", table.c_str());
  ceenqh_rec header{};
  // The read may land on the next table's header when this one has none, hence the comparison of
  // names.
  const bool found = ReadDefinitionFrom(ceenqh_file, 2, key, 0, &header) &&
                     name_of(header.related_table) == table;
  AuditStopOnStorageFailure();
  return found;
}

// Reads the joins of the handle by the key (1 from-table, 2 to-table) whose
// table there is the name.
std::vector<dbjoin_rec> joins_of(int handle, int key_no, const std::string& table) {
  // All rows are collected before returning, so reading the joins is finished before
  // JoinEnquiryEntry describes other tables.
  std::vector<dbjoin_rec> joins;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-20.20s", table.c_str());
  dbjoin_rec row{};
  int mode = readmode::exact;
  int status = dbi_read(handle, mode, key, key_no, 0, &row, sizeof row);
  // The key holds only the padded table name, so an exact miss is normal and the next row is the
  // first candidate.
  if (status == dbstatus::missing) status = dbi_read(handle, readmode::next, key, key_no, 0, &row, sizeof row);
  while (status >= 0) {
    const std::string side = name_of(key_no == 1 ? row.from_table : row.to_table);
    if (side != table) break;
    joins.push_back(row);
    status = dbi_read(handle, readmode::next, key, key_no, 0, &row, sizeof row);
  }
  // The loop also ends when a read fails, so a storage failure must be told apart from the end of
  // the joins here.
  AuditStopOnStorageFailure();
  return joins;
}

// Right-aligned numbers keep their order as text: "  9" stands before " 10".
void number_line(JoinEntry& line, int number) { std::snprintf(line.number, sizeof line.number, "%3d", number); }

// The operator's key on the list: F1 and F9 on a line.
struct JoinsBrowse {
  const DbTable* table;
  const void* row;
  LinkBrowse* calling;
  const char* decimals;
  const char* comment;  // of the caller's row head, shown with it again
  JoinEntry line{};
};

// Relies on LinkedEnquiries having set the accept handler with a JoinsBrowse as its data.
JoinsBrowse* joins_of_browse(LinkBrowse* b) { return static_cast<JoinsBrowse*>(b->handler_data[fkey::accept]); }

// Offers the choice again after each enquiry until none is chosen. The caller's row head is
// redrawn each time, as the enquiry has used the screen.
void run_enquiries(JoinsBrowse& j) {
  char name[kLinkedEnquiriesName + 1] = {};
  while (ChooseEnquiry(name, fmsg("browse_enquiry_calls", 0), j.table->name.c_str(), false, nullptr)) {
    EnquiryCall call;
    call.enquiry = name;
    call.caller_row = j.row;
    call.caller_table = j.table->name.c_str();
    call.run_mode = 'E';
    call.lock_header = -1;
    call.wait_message = 1;
    RunEnquiry(call);
    RedrawRowHead(j.calling, j.table, j.row, j.comment);
  }
}

// A join to one row shows that row alone; any other browses the related rows between line.key and
// line.range_end, both set by BuildJoinKey.
void follow_join(JoinsBrowse& j) {
  JoinEntry& line = j.line;
  DbTable* related = DescribeTable(line.related_table, "ShowRelatedRows");
  if (JoinIsManyToOne(line)) {
    ReadMasterRowEnquiry(related, line.key_number, line.key, 1, "Y", j.decimals, 2, 0);
    RedrawRowHead(j.calling, j.table, j.row, j.comment);
  } else {
    RowBrowseOptions options{};
    options.decimals = j.decimals && *j.decimals ? j.decimals : nullptr;
    options.empty_range = NoDataFound;
    // The options point into j.line, which must therefore stay unchanged until the browse returns.
    options.low_key = line.key;
    options.high_key = line.range_end;
    options.calling_browse = j.calling;
    options.calling_table = j.table;
    options.calling_row = j.row;
    // The start key has a buffer of its own, so the low bound in line.key stays as it is even if
    // the start key is overwritten.
    std::snprintf(line.start_key, sizeof line.start_key, "%s", line.key);
    BrowseTableRows(related, -1, line.key_number, line.start_key, nullptr, 0, &options);
  }
  db_undescribe(related);
}

// The list's form is closed while the enquiry or the related rows are on the screen, then opened
// again with its table name and lines put back. An empty list has no line to follow and returns at
// once.
int choose_line(LinkBrowse* b) {
  if (b->shown == 0) return -1;
  linkbrow_accept(b);
  JoinsBrowse& j = *joins_of_browse(b);
  closform(kLinkedEnquiriesForm);
  if (std::strcmp(j.line.join_or_table, kLinkedEnquiriesLine) == 0)
    run_enquiries(j);
  else
    follow_join(j);
  openform(kLinkedEnquiriesForm);
  putfield(kLinkedEnquiriesForm, "table_name", j.table->name.c_str(), 0);
  linkbrow_refresh(b);
  return -1;
}

// The related table's key of the join, chosen as the first that the join's
// related columns fill from its start; -1 when none qualifies.
int qualifying_key(const DbTable* related, const char (*columns)[21], bool many_to_one) {
  for (std::size_t k = 0; k < related->keys.size(); ++k) {
    const DbKey& key = related->keys[k];
    const std::size_t parts = key.parts.size();
    bool qualifies = true;
    // A join with more columns than the key has parts rules the key out: three filled columns
    // reject a two-part key because columns[2] is not blank.
    for (std::size_t i = parts; i < kJoinParts && parts <= 7; ++i)
      if (!name_of(columns[i]).empty()) qualifies = false;
    for (std::size_t i = 0; i < parts && i < kJoinParts && qualifies; ++i) {
      const std::string column = name_of(columns[i]);
      if (!column.empty() && column != key.parts[i]->name) qualifies = false;
    }
    // Reading a single row needs the whole key, so its last part must have a join column. The test
    // against kJoinParts comes first to keep the index within the eight columns.
    if (qualifies && many_to_one && (parts > kJoinParts || name_of(columns[parts - 1]).empty())) qualifies = false;
    if (qualifies) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace

// Given to the row browse as empty_range in follow_join, so that a join without related rows ends
// in a message.
int NoDataFound() {
  fpopmsg("no_data_found", 0);
  return 0;
}

// The kind holds one letter for each side, and the side looked at is the one the join leads to.
// With "MO", direction 0 tests the second letter and gives true, while the reverse direction tests
// "M" and gives false.
bool JoinIsManyToOne(const JoinEntry& line) {
  return line.join.kind[line.direction == 0 ? 1 : 0] == 'O';
}

// Copies the row's join columns into line.key, each at the length of the related column. The
// caller must have set line.join and line.direction, since they decide whether a range end is
// built. False means a column is not in the dictionary.
bool BuildJoinKey(const DbTable* table, const void* row, JoinEntry& line, const char (*own)[21],
                  const DbTable* related, const DbKey& related_key, const char (*related_columns)[21]) {
  const int flag = popups_wanted() ? 1 : 0;
  int position = 0;
  line.key[0] = '\0';
  for (std::size_t i = 0; i < related_key.parts.size() && i < kJoinParts; ++i) {
    const std::string own_name = name_of(own[i]);
    // The first blank join column ends the key, which then covers only the leading parts.
    if (own_name.empty()) break;
    const DbColumn* own_column = nullptr;
    const DbColumn* related_column = nullptr;
    if (!CheckDictColumn(table, own_name.c_str(), ' ', flag, &own_column, nullptr) ||
        !CheckDictColumn(related, name_of(related_columns[i]).c_str(), ' ', flag, &related_column, nullptr))
      return false;
    const char* value = static_cast<const char*>(row) + own_column->offset;
    // A value that fills its column has no ending zero, so the column's length bounds it.
    const std::string text(value, strnlen(value, static_cast<std::size_t>(own_column->length)));
    if (position + related_column->length > kKeyText) break;
    next_put_substr(line.key, text.c_str(), &position, related_column->length);
  }
  if (!JoinIsManyToOne(line)) {
    // The range ends at the same prefix followed by highest characters. For a key of 10 characters
    // with 6 filled, rest is 4 and HighChar supplies those 4.
    const int rest = related_key.length - position;
    std::snprintf(line.range_end, sizeof line.range_end, "%s%s", line.key, rest > 0 ? HighChar(rest) : "");
  }
  return true;
}

// Completes a line whose join and direction are already set. Direction 0 takes the from-columns as
// the row's own, and any other direction swaps the two sides. False keeps the join off the list:
// its table is not described, no key qualifies or a column is unknown.
bool JoinEnquiryEntry(const DbTable* table, const void* row, JoinEntry& line) {
  const bool forward = line.direction == 0;
  const char (*own)[21] = forward ? line.join.from_column : line.join.to_column;
  const char (*related_columns)[21] = forward ? line.join.to_column : line.join.from_column;
  const std::string related_name = forward ? name_of(line.join.to_table) : name_of(line.join.from_table);
  std::snprintf(line.related_table, sizeof line.related_table, "%s", related_name.c_str());
  std::snprintf(line.first_column, sizeof line.first_column, "%s", name_of(own[0]).c_str());
  DbTable* related = db_describe(related_name.c_str(), nullptr);
  if (!related) {
    // A dictionary that failed is not a table it does not know.
    AuditStopOnStorageFailure();
    if (popups_wanted()) fpopmsg("table_not_described", related_name.c_str(), 0);
    return false;
  }
  const int key = qualifying_key(related, related_columns, JoinIsManyToOne(line));
  bool followed = false;
  if (key >= 0) {
    const DbKey& chosen = related->keys[static_cast<std::size_t>(key)];
    line.key_number = chosen.number;
    followed = BuildJoinKey(table, row, line, own, related, chosen, related_columns);
  }
  db_undescribe(related);
  return followed;
}

void LinkedEnquiries(const DbTable* table, const void* row, const char*, int, const char* comment,
                     LinkBrowse* calling_browse, const char* decimals) {
  const int handle = OpenDictTable(kLinkedEnquiriesJoinsTable, 0);
  ScopedApp application("au", "tables");
  // Must be set before the joins are tried, because JoinEnquiryEntry and BuildJoinKey look at it
  // to decide on their messages.
  join_popups = SysKeyYes("AUJOINPOP", "10");
  popup(fmsg("search_joins", 0), nullptr);
  LinkedList lines{};
  list_create_unique(&lines, sizeof(JoinEntry), 3);
  int number = 0;
  const auto add = [&](JoinEntry& line) {
    number_line(line, number++);
    list_write(&lines, &line);
  };
  if (has_related_enquiry(table->name)) {
    JoinEntry line{};
    std::snprintf(line.join_or_table, sizeof line.join_or_table, "%s", kLinkedEnquiriesLine);
    add(line);
  }
  // When the joins table could not be opened, the list may still hold the line of related
  // enquiries.
  if (handle >= 0) {
    for (const dbjoin_rec& join : joins_of(handle, 1, table->name)) {
      JoinEntry line{};
      line.join = join;
      line.direction = 0;
      // Joins that cannot be followed are skipped before add, so the line numbers have no gaps.
      if (!JoinEnquiryEntry(table, row, line)) continue;
      std::snprintf(line.join_or_table, sizeof line.join_or_table, "%s", name_of(join.name).c_str());
      add(line);
    }
    // A table joined to itself is found in both passes and can give two lines, one for each
    // direction. Lines of this pass show the from-table's name in place of the join's name.
    for (const dbjoin_rec& join : joins_of(handle, 2, table->name)) {
      JoinEntry line{};
      line.join = join;
      line.direction = -1;
      if (!JoinEnquiryEntry(table, row, line)) continue;
      std::snprintf(line.join_or_table, sizeof line.join_or_table, "%s", name_of(join.from_table).c_str());
      add(line);
    }
    dbi_close(handle, 0);
  }
  popdown();
  if (number == 0) {
    fpopmsg("no_joins", 0);
  } else {
    // The browse lines and handlers use this object by address, so it must outlive
    // RunUntilAbandoned. A null comment becomes an empty text.
    JoinsBrowse joins{table, row, calling_browse, decimals, comment ? comment : ""};
    // A missing or blank setting highlights the join_or_table column.
    const std::string highlight = trimmed_right(GetSysKeyQuiet("AUJOINHI") ? GetSysKeyQuiet("AUJOINHI") : "");
    LinkBrowse browse{};
    linkbrow_init(&browse, &lines, &joins.line, kLinkedEnquiriesForm, highlight.empty() ? "join_or_table" : highlight.c_str());
    linkbrow_add_column(&browse, joins.line.join_or_table, "join_or_table");
    linkbrow_add_column(&browse, joins.line.join.name, "join_name");
    linkbrow_add_column(&browse, joins.line.related_table, "related_table");
    linkbrow_add_column(&browse, joins.line.first_column, "first_column");
    linkbrow_add_column(&browse, joins.line.key, "key");
    linkbrow_set_handler(&browse, 0, AuditBrowseKey, nullptr);
    linkbrow_clear_handler(&browse, fkey::lookup);
    linkbrow_clear_handler(&browse, fkey::f10);
    linkbrow_set_handler(&browse, fkey::accept, choose_line, &joins);
    openform(kLinkedEnquiriesForm);
    putfield(kLinkedEnquiriesForm, "table_name", table->name.c_str(), 0);
    RunUntilAbandoned(&browse);
    linkbrow_close(&browse);
    closform(kLinkedEnquiriesForm);
  }
  list_free(&lines);
  fkeys(0);
}

// A full value of key 1 shows that single row; anything else opens a browse, narrowed to the key
// text if there is one. A blank or unknown table name lets the operator pick tables until none is
// chosen.
void EnquireTableByKey(const char* table_name, const char* key_text, const char* key_number_text) {
  ScopedApp application("au", "tables");
  const std::string name = table_name ? trimmed_right(table_name) : "";
  DbTable* table = name.empty() ? nullptr : db_describe(name.c_str(), nullptr);
  if (!table) {
    char chosen[kLinkedEnquiriesName + 1] = {};
    while (BrowseTables(chosen, "SAU")) {
      DbTable* browsed = DescribeTable(chosen, "EnquireTableByKey");
      BrowseTableRows(browsed, -1, 0, nullptr, nullptr, 0, nullptr);
      db_undescribe(browsed);
    }
    return;
  }
  const std::string key = key_text ? key_text : "";
  int number = key_number_text ? std::atoi(key_number_text) : 0;
  // A missing, non-numeric or too high key number falls back to key 1 when there is key text,
  // otherwise to 0. With three keys, "9" and the text "AB" read by key 1.
  if (number < 1 || number > static_cast<int>(table->keys.size())) number = key.empty() ? 0 : 1;
  int covered = 0, key_length = 0;
  if (number > 0) {
    const DbKey* found = nullptr;
    for (const DbKey& k : table->keys)
      if (k.number == number) found = &k;
    if (!found) aborterr("can't find index");
    key_length = found->length;
    for (const DbColumn* part : found->parts) {
      // Only the parts that the key text reaches are checked: a text of 6 characters on a first
      // part of 10 stops after that part.
      if (covered >= static_cast<int>(key.size())) break;
      if (!db_findcol(table, part->name.c_str())) aborterr("can't find key column");
      covered += part->length;
    }
  }
  if (number == 1 && static_cast<int>(key.size()) >= key_length) {
    ReadMasterRowEnquiry(table, number, key.c_str(), 1, "Y", "", 2, 0);
  } else {
    char start[kKeyText + 1] = {};
    std::snprintf(start, sizeof start, "%s", key.c_str());
    RowBrowseOptions options{};
    // A short key text stands for every key that begins with it. For "AB" on a key of 10
    // characters, the high key is "AB" and 8 highest characters; a text of full length has equal
    // low and high keys.
    const std::string high = key + (key_length > static_cast<int>(key.size())
                                        ? std::string(HighChar(key_length - static_cast<int>(key.size())))
                                        : std::string());
    options.low_key = key.c_str();
    options.high_key = high.c_str();
    // Without key text no options are passed, so the browse has no bounds.
    BrowseTableRows(table, -1, number, start, nullptr, 0, key.empty() ? nullptr : &options);
  }
  db_undescribe(table);
}

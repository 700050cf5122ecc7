// What a configurable enquiry holds in memory while it runs: the call, one
// record per table, window and window column, and the loaded definition.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "src/audit/enquiries/enquiry_tables.h"

struct DbColumn;
struct DbTable;

// The call of an enquiry, zeroed and then set by the caller; every pointer
// may be null.
struct EnquiryCall {
  const char* enquiry = nullptr;
  const void* caller_row = nullptr;    // the row the window name "P" refers to
  const char* caller_table = nullptr;  // dictionary name of that row's table
  char run_mode = 'E';                 // 'T' load and check only, 'S' bounds not checked again on F9
  int lock_header = 0;
  int wait_message = 0;                // 1 "enq_please_wait", 2 "searching"
  const char* start_table = nullptr;
  void* row_out = nullptr;
  char* value1_out = nullptr;          // 79 bytes: value 1, also the start value
  const char* start_column1 = nullptr;
  const char* return_column1 = nullptr;
  char* value2_out = nullptr;
  const char* column2 = nullptr;
  int quiet_if_empty = 0;
};

inline constexpr int kSelectionWidth = 78;
inline constexpr int kKeyWidth = 120;

// One distinct table of the enquiry, shared by its windows.
struct EnquiryTable {
  std::string table_name;
  DbTable* table = nullptr;
  std::vector<char> row;      // receives every row read
  std::vector<char> scratch;  // converting bounds into the stored form
  int unique_key = -1;        // index of the first unique key
};

// One column of one window: its definition row, its selection and the
// bounds resolved for the current read.
struct EnquiryColumn {
  ceenqc_rec definition{};
  std::string window_name;
  std::string column_name;
  const DbColumn* column = nullptr;
  std::string field_name;           // its selection field
  int decimals = -1;
  std::string entry;                // as typed
  std::string converted_entry;      // the entry in the stored form
  std::string selection;            // current selection, stored form
  std::string low_bound, high_bound;  // texts; a reference holds the window name alone
  std::string low_value, high_value;  // resolved for the current read
  const DbColumn* low_reference = nullptr;
  const DbColumn* high_reference = nullptr;
};

// The field names and message keys of a window, made from its prefix.
struct EnquiryWindowNames {
  std::string key_number_field, display_key_number_field, status_field;
  std::string sel_title_key, sel_title_field, title_key, title_field;
  std::string end_of_file_key, end_of_file_field, sel_active_field, display_active_field;
  std::string file_start_key, no_rows_key, closed_key, accept_key, detail_key, cannot_sort_key;
};

struct EnquiryWindow {
  ceenqw_rec definition{};
  std::string window_name;
  std::string sequence_text;        // "%3d", blank for a called window
  int sequence = 0;
  int reach = 0;
  EnquiryTable* table = nullptr;
  const DbColumn* sort_column = nullptr;
  // The sorted order: sort text and the saved unique key of each row in
  // range, and where the last sorted read stood.
  std::vector<std::pair<std::string, std::string>> sort_list;
  int sort_cursor = -1;
  bool sorted = false;
  std::vector<std::vector<char>> page_rows;
  int page_size = 1;
  int last_line = -1;
  int current_line = -1;
  int array_column_index = -1;
  int handle = -1;
  std::string key_number_text;
  int key_number = 0;
  bool key_unique = false;
  char last_direction = 'N';
  bool at_end = false;
  int key_offset = 0, key_length = 0;
  std::string low_key, high_key;
  int low_key_length = 0, high_key_length = 0;
  bool low_empty_reference = false, high_empty_reference = false;
  bool start_positioned = false;
  std::string start_key;
  std::string current_display_form;
  int sub_forms = 0;
  int status_attribute = 0;
  int title_attributes[2] = {9, 3};  // inactive, active
  int row_attributes[2] = {9, 3};
  bool selection_input = false;
  bool key_number_input = false;
  std::string clear_area;
  std::string selection_stem, display_stem;
  EnquiryWindowNames names;
};

// A loaded definition. Windows by name; columns by window and column name
// (20 characters each, blank-padded), so a window's columns come in name order.
// The display attributes of the system keys "CEENQATTI" to "CEENQATCTA",
// each inactive then active, and whether linked enquiries are offered.
struct EnquiryAttributes {
  int title[2] = {9, 3};
  int row[2] = {9, 3};
  int untitled_row[2] = {9, 3};  // display forms without a title field
  bool join_enquiries = false;    // "AUJOIN" "YES": F8 offers the linked enquiries
};

struct EnquiryContext {
  ceenqh_rec header{};
  EnquiryAttributes attributes;
  std::string enquiry_name;
  DbTable* related = nullptr;
  std::map<std::string, EnquiryTable> tables;
  std::map<std::string, EnquiryWindow> windows;
  std::map<std::string, EnquiryColumn> columns;
};

// The key of a column in EnquiryContext::columns.
std::string EnquiryColumnKey(const std::string& window_name, const std::string& column_name);
// The window of that name, or null.
EnquiryWindow* FindWindow(EnquiryContext& context, const std::string& window_name);
// The columns of a window in key order.
std::vector<EnquiryColumn*> WindowColumns(EnquiryContext& context, const std::string& window_name);
// The sequenced windows in sequence order.
std::vector<EnquiryWindow*> SequencedWindows(EnquiryContext& context);

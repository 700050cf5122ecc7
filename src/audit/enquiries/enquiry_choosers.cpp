// The enquiry and window browses and the building of references.
#include "src/audit/enquiries/enquiry_choosers.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "src/audit/storage_stop.h"
#include "src/common/general_text.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

// Lets the operator pick an enquiry or a window from a browse, and works out how far into an
// enquiry a window's selections reach. The browse filters receive only a row, so each chooser
// first puts its conditions into a file-level filter, then sets up title, columns and range, and
// last runs choose. The window filter calls back into WindowRequiredSequence, which takes the
// selections from a loaded context or from the tables. BuildReference joins a window choice and a
// column choice into one text.
constexpr int kName = kEnquiryNameWidth;
constexpr int kEnquiryChoosersInstance = 0;

// What the browse filters need while a browse runs.
struct EnquiryFilter {
  std::string table;
  bool allow_unrelated = false;
  std::string exclude;
};
struct WindowFilter {
  std::string enquiry;
  char mode = 'S';
  // Exclusive in mode 'S', where 0 means no limit; inclusive in the other mode, where 0 is a real
  // limit.
  int limit = 0;
  // Borrowed from the caller of ChooseWindow; null sends the filter to the tables.
  EnquiryContext* context = nullptr;
};
// One set of conditions for each kind of browse: starting a second browse of the same kind inside
// a running one would overwrite the conditions of the first.
EnquiryFilter enquiry_filter;
WindowFilter window_filter;

int enquiry_shown(char* data) {
  const auto* row = reinterpret_cast<const ceenqh_rec*>(data);
  if (field_text(row->enquiry_name, sizeof row->enquiry_name) == enquiry_filter.exclude) return 0;
  const std::string related = field_text(row->related_table, sizeof row->related_table);
  if (related.empty()) return enquiry_filter.allow_unrelated;
  return enquiry_filter.table.empty() || related == enquiry_filter.table;
}

int window_shown(char* data) {
  const auto* row = reinterpret_cast<const ceenqw_rec*>(data);
  // The sequence key is the enquiry name followed by three characters of sequence, so the name is
  // skipped; a blank sequence marks a window that is only called.
  const std::string sequence = field_text(row->sequence_key + kName, 3);
  // With limit 3, windows 1 and 2 are shown and window 3 is not.
  if (window_filter.mode == 'S')
    return !sequence.empty() && (window_filter.limit == 0 || std::atoi(sequence.c_str()) < window_filter.limit);
  if (!sequence.empty() || blank_text(row->display_form, kName)) return 0;
  const std::string name = field_text(row->window_key + kName, kName);
  // A window whose selections name no other window gives -1 and so passes for any limit from 0 up.
  return WindowRequiredSequence(window_filter.enquiry.c_str(), name, window_filter.context, nullptr) <=
         window_filter.limit;
}

int read_definition(int handle, int mode, char* key, int key_no, int lock, char* row, int length) {
  return dbi_read(handle, mode, key, key_no, lock, row, length);
}

// Runs the browse over the table by key 1 from the start; true when F9 chose.
bool choose(int file, int columns, const std::string& start, char* row, int length) {
  TableBrowseRows rows(read_definition, FileHandle(file, kEnquiryChoosersInstance), 1, length);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", start.c_str());
  browse_rows(columns, rows, key, static_cast<int>(start.size()), row, length);
  // Runs before the function key is looked at, so a storage failure is dealt with before the
  // browse's end is taken as the operator's answer.
  AuditStopOnStorageFailure();
  return *Getfnkey() == 9;
}

// The sequence of a window of the enquiry, -1 when there is none.
int sequence_of(const char* enquiry, const std::string& window_name, EnquiryContext* context) {
  if (context) {
    const EnquiryWindow* window = FindWindow(*context, window_name);
    return window ? window->sequence : -1;
  }
  char key[121] = {};
  // Both names are padded to 20 characters, as they stand in the stored key; unpadded names would
  // not match in the comparison below.
  std::snprintf(key, sizeof key, "%-20.20s%-20.20s", enquiry, window_name.c_str());
  ceenqw_rec row{};
  // The key of the row read is compared over both names, so a neighbouring row is not taken for
  // the window asked for.
  if (!ReadDefinitionFrom(ceenqw_file, 1, key, 0, &row) || std::strncmp(row.window_key, key, 2 * kName) != 0) {
    AuditStopOnStorageFailure();
    return -1;
  }
  // A stored window with a blank sequence gives 0 here, which differs from the -1 of a window that
  // does not exist.
  return std::atoi(field_text(row.sequence_key + kName, 3).c_str());
}

// The default selections of the window's columns in the tables.
std::vector<std::string> stored_selections(const char* enquiry, const std::string& window_name) {
  std::vector<std::string> selections;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-20.20s%-20.20s", enquiry, window_name.c_str());
  const std::string prefix(key, 2 * kName);
  ceenqc_rec row{};
  // Relies on key 1 keeping a window's columns together: the loop ends at the first row with
  // another enquiry or window name, or when a read finds nothing.
  for (bool more = ReadDefinitionFrom(ceenqc_file, 1, key, 0, &row); more && prefix.compare(0, prefix.size(), row.column_key, prefix.size()) == 0;
       more = FileRead(ceenqc_file, kEnquiryChoosersInstance, "N", 1, key, 0, &row, 0))
    selections.push_back(field_text(row.selection, sizeof row.selection));
  AuditStopOnStorageFailure();
  return selections;
}

}  // namespace

int ChooseEnquiry(char* name, const char* title, const char* table, bool allow_unrelated, const char* exclude) {
  enquiry_filter = {table ? trimmed_right(table) : "", allow_unrelated, exclude ? trimmed_right(exclude) : ""};
  ceenqh_rec row{};
  const std::string headings[] = {fmsg("enquiry_name", 0), fmsg("description", 0), fmsg("related_table", 0),
                                  fmsg("application", 0)};
  if (title) BrTitle(title);
  // The columns point into the local row buffer, which the browse fills, so the row and the
  // headings must live until choose returns.
  BrFormat(1, headings[0].c_str(), 'S', kName, 0, row.enquiry_name, 0);
  BrFormat(2, headings[1].c_str(), 'S', 50, 0, row.description, 0);
  BrFormat(3, headings[2].c_str(), 'S', kName, 0, row.related_table, 0);
  BrFormat(4, headings[3].c_str(), 'S', kName, 0, row.application, 0);
  BrSelrec(enquiry_shown, 0);
  if (!choose(ceenqh_file, 4, fit_text(name, kName + 1), reinterpret_cast<char*>(&row), sizeof row)) return 0;
  std::snprintf(name, kName + 1, "%s", field_text(row.enquiry_name, sizeof row.enquiry_name).c_str());
  return 1;
}

int ChooseWindow(char* window_name, const char* title, const char* enquiry, char mode, int limit,
                 std::string* table_name, EnquiryContext* context) {
  window_filter = {trimmed_right(enquiry), mode, limit, context};
  ceenqw_rec row{};
  const std::string headings[] = {fmsg("window_name", 0), fmsg("table_name", 0), fmsg("description", 0)};
  if (title) BrTitle(title);
  BrFormat(1, headings[0].c_str(), 'S', kName, 0, row.window_key + kName, 0);
  BrFormat(2, headings[1].c_str(), 'S', kName, 0, row.table_name, 0);
  BrFormat(3, headings[2].c_str(), 'S', 50, 0, row.description, 0);
  const std::string low = fit_text(enquiry, kName);
  // The range runs from the padded enquiry name to the same name followed by high characters,
  // which keeps other enquiries' windows out.
  brrange(low.c_str(), (low + HighChar(kName)).c_str());
  BrSelrec(window_shown, 0);
  const std::string start = low + fit_text(window_name, kName);
  if (!choose(ceenqw_file, 3, start, reinterpret_cast<char*>(&row), sizeof row)) return 0;
  std::snprintf(window_name, kName + 1, "%s", field_text(row.window_key + kName, kName).c_str());
  if (table_name) *table_name = field_text(row.table_name, sizeof row.table_name);
  return 1;
}

int WindowRequiredSequence(const char* enquiry, const std::string& window_name, EnquiryContext* context,
                           std::string* referenced) {
  std::vector<std::string> selections;
  if (context) {
    for (const EnquiryColumn* column : WindowColumns(*context, window_name)) selections.push_back(column->selection);
  } else {
    selections = stored_selections(enquiry, window_name);
  }
  int highest = -1;
  for (const std::string& selection : selections) {
    // A selection may be a range of two references. Without a colon the first part is the whole
    // text and the second is empty.
    const std::size_t colon = selection.find(':');
    const std::string parts[2] = {selection.substr(0, colon),
                                  colon == std::string::npos ? "" : selection.substr(colon + 1)};
    int part_sequence[2] = {-1, -1};
    std::string part_window[2];
    for (int i = 0; i < 2; ++i) {
      const std::size_t dot = parts[i].find('.');
      // A part without a dot names no window and keeps -1.
      if (dot == std::string::npos) continue;
      part_window[i] = trimmed_left(trimmed_right(parts[i].substr(0, dot)));
      part_sequence[i] = sequence_of(enquiry, part_window[i], context);
    }
    // For "A.NO:B.NO" with A at sequence 1 and B at 3, the second part wins and the selection
    // needs 3; on a tie the first part is taken.
    const int which = part_sequence[1] > part_sequence[0] ? 1 : 0;
    // Strictly higher, so among equals the window found first stays in referenced, which is left
    // untouched when the result is -1.
    if (part_sequence[which] > highest) {
      highest = part_sequence[which];
      if (referenced) *referenced = part_window[which];
    }
  }
  return highest;
}

int BuildReference(std::string& entry, EnquiryContext& context, int reach, const std::string& column_name) {
  std::string window = entry == "P." ? "P" : entry;
  const std::string related = field_text(context.header.related_table, sizeof context.header.related_table);
  std::string table;
  // "P" with a related table takes that table directly, without a window browse; any other entry
  // only positions the browse.
  if (window == "P" && !related.empty()) {
    table = related;
  } else {
    char chosen[kName + 1] = {};
    std::snprintf(chosen, sizeof chosen, "%s", window.c_str());
    if (!ChooseWindow(chosen, nullptr, context.enquiry_name.c_str(), 'S', reach, &table, &context)) return 0;
    window = chosen;
  }
  // From here the entry is changed even if no column is chosen: it then ends at the dot, and the
  // result is still -1.
  entry = trimmed_left(trimmed_right(window)) + ".";
  char column[kName + 1] = {};
  std::snprintf(column, sizeof column, "%s", column_name.c_str());
  if (BrowseColumns(column, table.c_str())) entry += column;
  return -1;
}

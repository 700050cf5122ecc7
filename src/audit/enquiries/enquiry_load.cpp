// Loading and checking an enquiry definition, and the call that runs it.
#include "src/audit/enquiries/enquiry_load.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/enquiries/enquiry_dialogue.h"
#include "src/audit/enquiries/enquiry_selections.h"
#include "src/audit/storage_stop.h"
#include "src/common/general_text.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/dictionary/dict_checks.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Reads an enquiry's definition records into an EnquiryContext, checks them against the dictionary
// and the forms, and hands the result to the dialogue. RunEnquiry reads the header, switches the
// application state, calls LoadEnquiry, then WalkWindows unless the run is a check, and releases
// everything through CloseEnquiry. LoadEnquiry collects all windows and columns before SetUpWindow
// goes through each window, because selections and sub-forms are judged against the other windows.
// Set-up functions return -1 for success and 0 once a message has been shown, so a 0 travels
// straight up to the caller.
constexpr int kEnquiryLoadInstance = 0;
constexpr const char* kTableKinds = "SAU";
constexpr int kConfirmKey = 31;
constexpr int kLongestName = 20;
constexpr int kHeaderKeyWidth = kLongestName + 1;  // the name and the blank after it

// A display attribute from its system key, the default when the key is blank.
int attribute_of(const char* key, int default_value) {
  const char* value = GetSysKeyQuiet(key);
  if (!value || blank_text(value, 31)) return default_value;
  return SysKeyInt(key, "00");
}

// Each pair holds the inactive attribute at 0 and the active one at 1, the index the painting code
// derives from its mark. set_up_display_form later picks row or untitled_row for each window.
EnquiryAttributes read_attributes() {
  EnquiryAttributes a;
  a.title[0] = attribute_of("CEENQATTI", 9);
  a.title[1] = attribute_of("CEENQATTA", 3);
  a.row[0] = attribute_of("CEENQATCI", 9);
  a.row[1] = attribute_of("CEENQATCA", 3);
  a.untitled_row[0] = attribute_of("CEENQATCTI", 9);
  a.untitled_row[1] = attribute_of("CEENQATCTA", 3);
  a.join_enquiries = SysKeyYes("AUJOIN", "10");
  return a;
}

// Must accept the same types as SortKeyText. A type let through here but unknown there would give
// every row an empty sort text, and the list would keep its reading order.
bool sort_type(int type) {
  return type == dbtype::text || type == dbtype::int32 || type == dbtype::real || type == dbtype::day ||
         type == dbtype::day_text || type == dbtype::int32_item || type == dbtype::date_text;
}

// Builds the field names and message keys once, so that painting and paging don't have to assemble
// them again. With prefix "AB" the stems are "ABS" for the selection form and "ABD" for the
// display form, giving "ABS_KEY_NUMBER" and "ABD_STATUS". Column fields are the stem directly
// followed by the column name, without an underscore. The form set-up depends on these names, so
// this has to run first.
void make_names(EnquiryWindow& window) {
  const std::string prefix = field_text(window.definition.prefix, sizeof window.definition.prefix);
  window.selection_stem = prefix + "S";
  window.display_stem = prefix + "D";
  EnquiryWindowNames& n = window.names;
  n.key_number_field = window.selection_stem + "_KEY_NUMBER";
  n.display_key_number_field = window.display_stem + "_KEY_NUMBER";
  n.status_field = window.display_stem + "_STATUS";
  n.sel_title_key = EnquiryMessageKey(prefix, "enq_sel_title");
  n.sel_title_field = window.selection_stem + "_TITLE";
  n.title_key = EnquiryMessageKey(prefix, "enq_title");
  n.title_field = window.display_stem + "_TITLE";
  n.end_of_file_key = EnquiryMessageKey(prefix, "end_of_file");
  n.end_of_file_field = window.display_stem + "_END_OF_FILE";
  n.sel_active_field = window.selection_stem + "_ACTIVE";
  n.display_active_field = window.display_stem + "_ACTIVE";
  n.file_start_key = EnquiryMessageKey(prefix, "file_start");
  n.no_rows_key = EnquiryMessageKey(prefix, "enq_no_rows");
  n.closed_key = EnquiryMessageKey(prefix, "enq_closed");
  n.accept_key = EnquiryMessageKey(prefix, "enq_accept");
  n.detail_key = EnquiryMessageKey(prefix, "enq_detail");
  n.cannot_sort_key = EnquiryMessageKey(prefix, "cannot_sort");
}

// The table record of the name, described and given its buffers on first use.
EnquiryTable* table_record(EnquiryContext& context, const std::string& name) {
  // Windows on the same table share one record, and with it one row buffer: a read for one window
  // overwrites the row another has just read. Rows that must last are copied to page_rows.
  auto found = context.tables.find(name);
  if (found != context.tables.end()) return &found->second;
  DbTable* described = nullptr;
  if (!CheckDictTable(name.c_str(), kTableKinds, 1, &described)) return nullptr;
  EnquiryTable& table = context.tables[name];
  table.table_name = name;
  table.table = described;
  // One byte more than the record, zero-filled, so that text at the very end of a row is still
  // followed by a terminator.
  table.row.assign(static_cast<std::size_t>(described->record_length) + 1, '\0');
  table.scratch.assign(static_cast<std::size_t>(described->record_length) + 1, '\0');
  // The first unique key in dictionary order is taken. Sorting depends on it, because a sorted
  // list holds unique keys and reads its rows again by them.
  for (std::size_t k = 0; k < described->keys.size(); ++k)
    if (described->keys[k].unique) {
      table.unique_key = static_cast<int>(k);
      break;
    }
  return &table;
}

// Whether the form's field takes input (the program is the enquiry's application).
bool input_field(const EnquiryContext& context, const std::string& form, const std::string& field) {
  const std::string program = field_text(context.header.application, sizeof context.header.application);
  return FieldExistence(program.c_str(), form.c_str(), field.c_str()) > 1;
}

// Passes on the 0 of ShowEnquiryError, so a set-up step can report and fail in one return
// statement.
int window_error(const EnquiryContext& context, const EnquiryWindow& window, const std::string& column,
                 const char* key, const char* text = nullptr) {
  return ShowEnquiryError(context.enquiry_name, window.window_name, column, fmsg(key, text, 0));
}

// The selection form: implicit columns for its input fields, the key number
// field, the area its leave flags clear.
int set_up_selection_form(EnquiryContext& context, EnquiryWindow& window, const std::string& form) {
  if (openform(form.c_str()) < 0) return window_error(context, window, "", "form_missing", form.c_str());
  for (const DbColumn& column : window.table->table->columns) {
    const std::string field = window.selection_stem + column.name;
    const std::string key = EnquiryColumnKey(window.window_name, column.name);
    // A column that already has a definition keeps it; an implicit one is made just for an input
    // field without one.
    if (!input_field(context, form, field) || context.columns.count(key)) continue;
    EnquiryColumn& added = context.columns[key];
    // The key has the layout of a stored column record: the enquiry name padded to 20 characters,
    // then the window and column part. Later code takes the column name from offset 40, so the
    // padding matters.
    std::snprintf(added.definition.column_key, sizeof added.definition.column_key, "%s",
                  (fit_text(context.enquiry_name.c_str(), kLongestName) + key).c_str());
    if (column.type == dbtype::text) added.definition.case_sensitive[0] = 'Y';
    window.clear_area = field;
  }
  // The clear area ends up as the key number field if that takes input, otherwise the first column
  // field that does, otherwise the last field found on the form. The search stops at the first
  // input field, and met_input also becomes the window's selection_input.
  bool met_input = false;
  if (fieldenq(form.c_str(), nullptr, window.names.key_number_field.c_str(), nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr)) {
    window.clear_area = window.names.key_number_field;
    window.key_number_input = input_field(context, form, window.names.key_number_field);
    met_input = window.key_number_input;
  }
  for (EnquiryColumn* column : WindowColumns(context, window.window_name)) {
    if (met_input) break;
    const std::string name =
        field_text(column->definition.column_key + 2 * kLongestName, kLongestName);
    const std::string field = window.selection_stem + name;
    if (!fieldenq(form.c_str(), nullptr, field.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr))
      continue;
    window.clear_area = field;
    met_input = input_field(context, form, field);
  }
  window.selection_input = met_input;
  const char back = window.definition.selection_leave_back[0], forward = window.definition.selection_leave_forward[0];
  closform(form.c_str());
  // Leave flag 'S' needs a field to say which area is to be cleared, so a form on which none was
  // found is refused. The form is already closed here, so the error leaves nothing open.
  if (window.clear_area.empty() && (back == 'S' || forward == 'S'))
    return window_error(context, window, "", "close_sub_no_field");
  return -1;
}

// A display form that no other window shares, with a short name, may have
// sub-forms: the name followed by 1 to 9.
int count_sub_forms(EnquiryContext& context, const EnquiryWindow& window, const std::string& form,
                    const std::string& array_field) {
  // A name of 20 characters has no room left for the digit.
  if (form.size() >= static_cast<std::size_t>(kLongestName)) return 0;
  for (auto& [name, other] : context.windows) {
    // The window's own selection form is compared as well, so a form serving as both selection and
    // display form gets no sub-forms.
    if (field_text(other.definition.selection_form, sizeof other.definition.selection_form) == form)
      return 0;
    if (&other != &window &&
        field_text(other.definition.display_form, sizeof other.definition.display_form) == form)
      return 0;
  }
  int count = 0;
  // Counting stops at the first digit whose form can't be opened or lacks the array field. If
  // forms 1, 2 and 4 exist, the count is 2.
  for (int digit = 1; digit <= 9; ++digit) {
    const std::string sub = form + std::to_string(digit);
    if (openform(sub.c_str()) < 0) break;
    const bool has = fieldenq(sub.c_str(), nullptr, array_field.c_str(), nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr);
    closform(sub.c_str());
    if (!has) break;
    count = digit;
  }
  return count;
}

// Takes from the display form what painting needs: the status attribute, the row attributes, the
// array column and the page size. The form is closed again on each path before any message about
// its contents appears. Gives -1, or 0 after a message.
int set_up_display_form(EnquiryContext& context, EnquiryWindow& window, const std::string& form) {
  if (openform(form.c_str()) < 0) return window_error(context, window, "", "form_missing", form.c_str());
  // chattr returns the attribute it replaces, so the current one is learned by setting 0 and then
  // put back at once. Without the second call the status field would stay at 0.
  window.status_attribute = chattr(form.c_str(), window.names.status_field.c_str(), 1, 0);
  chattr(form.c_str(), window.names.status_field.c_str(), 1, window.status_attribute);
  const bool titled = fieldenq(form.c_str(), nullptr, window.names.title_field.c_str(), nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr);
  const int* rows = titled ? context.attributes.row : context.attributes.untitled_row;
  window.row_attributes[0] = rows[0];
  window.row_attributes[1] = rows[1];
  const std::string array_column =
      field_text(window.definition.array_column, sizeof window.definition.array_column);
  const DbColumn* column = nullptr;
  // Also stores the column's index, which HighlightCurrent uses to repaint the current row's cell.
  if (!CheckDictColumn(window.table->table, array_column.c_str(), 'E', 0, &column, &window.array_column_index)) {
    closform(form.c_str());
    return window_error(context, window, array_column, "high_column_invalid");
  }
  const std::string field = window.display_stem + array_column;
  int low = 0, high = 0;
  if (!arraylim(form.c_str(), field.c_str(), &low, &high)) {
    closform(form.c_str());
    return ShowEnquiryError(context.enquiry_name, window.window_name, array_column,
                            fmsg("high_field_missing", field.c_str(), form.c_str(), 0));
  }
  closform(form.c_str());
  // Painting writes page line n to element n + 1, so the array has to begin at 1. Limits 1 and 15
  // then give a page of 15 lines.
  if (low != 1) return window_error(context, window, array_column, "start_array_not_1");
  window.page_size = high - low + 1;
  window.sub_forms = count_sub_forms(context, window, form, field);
  return -1;
}

// Opens the window's table for reading.
void open_window_table(EnquiryWindow& window) {
  const DbTable* table = window.table->table;
  if (table->kind == 3)
    window.handle = dbi_genopen(table->path.c_str(), table->name.c_str(), 0, 1, 1);
  else
    AOpen(table->path.c_str(), table->name.c_str(), 0, &window.handle, 1, 0);
  if (window.handle >= 0) dbi_scroll(window.handle, 1);
}

// The header of the enquiry by key 1.
// The header of the name, read exactly by its whole key: a read on past a
// missing name would lock the next enquiry's header and leave it held.
int read_header(const std::string& name, int lock, ceenqh_rec* header) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", fit_text(name.c_str(), kHeaderKeyWidth).c_str());
  return FileRead(ceenqh_file, kEnquiryLoadInstance, "D", 1, key, lock, header, 0);
}

}  // namespace

std::string EnquiryMessageKey(const std::string& prefix, const char* name) {
  // Lets a window replace a general message with its own. With prefix "AB", "enq_title" becomes
  // "AB_enq_title" if that message can be used; otherwise the general key stands.
  const std::string own = trimmed_right(prefix) + "_" + name;
  if (message_exists(own.c_str()) && std::strncmp(fmsg(own.c_str(), 0), "%%", 2) != 0) return own;
  return name;
}

int ShowEnquiryError(const std::string& enquiry, const std::string& window, const std::string& column,
                     const std::string& text) {
  // Takes down a wait message that LoadEnquiry may have put up, before the error list appears.
  popdown();
  const std::string title = fmsg("enquiry_error", enquiry.c_str(), 0);
  // An absent window or column becomes an empty string rather than a null, because a null marks
  // the end of the arguments to poplist.
  const std::string window_line = window.empty() ? "" : fmsg("enquiry_error_window", window.c_str(), 0);
  const std::string column_line = column.empty() ? "" : fmsg("enquiry_error_column", column.c_str(), 0);
  const std::string press = fmsg("press_label", getlabel(kConfirmKey), 0);
  allowkey(kConfirmKey, 0);
  poplist(title.c_str(), "", window_line.c_str(), column_line.c_str(), "", text.c_str(), "", press.c_str(), nullptr);
  return 0;
}

// The steps build on each other: the table comes first, then the names, then the selection form
// with its implicit columns, then the columns, and last the display form, which fixes the page
// size. The caller must have set window.reach, which ParseSelection receives. On failure it
// returns at once and leaves an opened table to CloseEnquiry.
int SetUpWindow(const EnquiryCall& call, EnquiryContext& context, EnquiryWindow& window) {
  ceenqw_rec& d = window.definition;
  window.title_attributes[0] = context.attributes.title[0];
  window.title_attributes[1] = context.attributes.title[1];
  window.key_number_text = field_text(d.key_number, sizeof d.key_number);
  const std::string table_name = field_text(d.table_name, sizeof d.table_name);
  const std::string sort_column = field_text(d.sort_column, sizeof d.sort_column);
  // True just when the caller's start table is this window's table and no sort column is defined.
  // CountRead then shows the searching message at each read.
  window.start_positioned = call.start_table && table_name == call.start_table && sort_column.empty();
  window.table = table_record(context, table_name);
  if (!window.table) return window_error(context, window, "", "cannot_obtain_table", table_name.c_str());
  const DbTable* table = window.table->table;
  // Without a unique key the sort column is passed over unchecked and the window is read in key
  // order, since sorted rows couldn't be found again.
  if (!sort_column.empty() && window.table->unique_key >= 0) {
    const DbColumn* column = nullptr;
    if (!CheckDictColumn(table, sort_column.c_str(), 'E', 1, &column, nullptr) || !sort_type(column->type))
      return window_error(context, window, sort_column, "invalid_sort_column");
    window.sort_column = column;
  }
  open_window_table(window);
  const std::string prefix = field_text(d.prefix, sizeof d.prefix);
  // The 1 is the "S" or "D" between prefix and column name. A prefix of 2 with a longest column of
  // 17 makes 20 and passes; a column of 18 makes 21 and is refused.
  if (static_cast<int>(prefix.size()) + LongestColumnName(table, nullptr) + 1 > kLongestName)
    return window_error(context, window, "", "prefix_too_long");
  make_names(window);
  const std::string selection_form = field_text(d.selection_form, sizeof d.selection_form);
  if (!selection_form.empty() && !set_up_selection_form(context, window, selection_form)) return 0;
  for (EnquiryColumn* column : WindowColumns(context, window.window_name)) {
    column->window_name = window.window_name;
    column->column_name = field_text(column->definition.column_key + 2 * kLongestName, kLongestName);
    column->field_name = window.selection_stem + column->column_name;
    const std::string decimals = field_text(column->definition.decimals, sizeof column->definition.decimals);
    // Blank decimals are kept as -1, which sets them apart from an explicit 0.
    column->decimals = decimals.empty() ? -1 : std::atoi(decimals.c_str());
    if (!CheckDictColumn(table, column->column_name.c_str(), 'E', 1, &column->column, nullptr))
      return window_error(context, window, column->column_name, "cannot_obtain_column", column->column_name.c_str());
    column->selection = field_text(column->definition.selection, sizeof column->definition.selection);
    if (!ParseSelection(context, column->selection, *column, window.reach, false))
      return window_error(context, window, column->column_name, "invalid_selection", column->column_name.c_str());
  }
  const std::string display_form = field_text(d.display_form, sizeof d.display_form);
  window.current_display_form = display_form;
  if (!display_form.empty() && !set_up_display_form(context, window, display_form)) return 0;
  // Each page row has the size of the table's row buffer, because store_line copies the whole
  // buffer. This has to follow the display form, which sets page_size.
  window.page_rows.assign(static_cast<std::size_t>(window.page_size),
                          std::vector<char>(static_cast<std::size_t>(table->record_length) + 1, '\0'));
  // -1 stands for an empty page; painting and paging test for it before using a row.
  window.last_line = window.current_line = -1;
  return -1;
}

int LoadEnquiry(const EnquiryCall& call, EnquiryContext& context, int* last_sequence) {
  if (call.wait_message == 1) popup(fmsg("enq_please_wait", 0), nullptr);
  if (call.wait_message == 2) popup(fmsg("searching", 0), nullptr);
  context.attributes = read_attributes();
  // Padding to 20 characters makes the later comparison cover the whole name, so enquiry "AB"
  // doesn't take in the windows of "ABC".
  const std::string name = fit_text(context.enquiry_name.c_str(), kLongestName);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", name.c_str());
  ceenqw_rec window_row{};
  std::vector<std::string> order;
  // Key 2 starts with the enquiry name followed by the sequence, so the windows arrive by
  // sequence. The reads run on into the next enquiry, and the name comparison ends the loop.
  for (int found = ReadDefinitionFrom(ceenqw_file, 2, key, 0, &window_row); found;
       found = FileRead(ceenqw_file, kEnquiryLoadInstance, "N", 2, key, 0, &window_row, 0)) {
    if (std::strncmp(window_row.sequence_key, name.c_str(), kLongestName) != 0) break;
    EnquiryWindow window;
    window.definition = window_row;
    window.window_name = field_text(window_row.window_key + kLongestName, kLongestName);
    window.sequence_text = field_text(window_row.sequence_key + kLongestName, 3);
    window.sequence = std::atoi(window.sequence_text.c_str());
    // field_text may have shortened the text, so it is filled up again to the three characters it
    // has in the key: "5" becomes "5" and two blanks.
    window.sequence_text.resize(3, ' ');
    *last_sequence = window.sequence;
    char column_key[121] = {};
    // The first 40 characters of the window key, enquiry and window name, are also the start of
    // its column keys. They serve as the starting point here and as the test that ends the inner
    // loop.
    std::memcpy(column_key, window_row.window_key, 2 * kLongestName);
    ceenqc_rec column_row{};
    for (int more = ReadDefinitionFrom(ceenqc_file, 1, column_key, 0, &column_row); more;
         more = FileRead(ceenqc_file, kEnquiryLoadInstance, "N", 1, column_key, 0, &column_row, 0)) {
      if (std::strncmp(column_row.column_key, window_row.window_key, 2 * kLongestName) != 0) break;
      EnquiryColumn column;
      column.definition = column_row;
      const std::string column_name = field_text(column_row.column_key + 2 * kLongestName, kLongestName);
      context.columns[EnquiryColumnKey(window.window_name, column_name)] = column;
    }
    // A failed read ends the loop just as the end of the data does. This check keeps a storage
    // failure from passing as a short but complete definition.
    AuditStopOnStorageFailure();
    order.push_back(window.window_name);
    context.windows[window.window_name] = window;
  }
  AuditStopOnStorageFailure();
  // The header lock covers the reading of the windows and columns. From here on the copy in memory
  // is used, so the lock is given back before the checks and the dialogue.
  if (call.lock_header) FileUnlock(ceenqh_file, kEnquiryLoadInstance);
  const std::string related = field_text(context.header.related_table, sizeof context.header.related_table);
  if (!related.empty() && !CheckDictTable(related.c_str(), kTableKinds, 1, &context.related))
    return ShowEnquiryError(context.enquiry_name, "", "", fmsg("cannot_obtain_table", related.c_str(), 0));
  const std::vector<EnquiryWindow*> chain = SequencedWindows(context);
  if (chain.empty()) return ShowEnquiryError(context.enquiry_name, "", "", fmsg("no_windows", 0));
  // The last window read must have a display form. order keeps the reading sequence, which the map
  // of windows isn't relied on to give.
  const EnquiryWindow& last = context.windows[order.back()];
  if (blank_text(last.definition.display_form, kLongestName))
    return ShowEnquiryError(context.enquiry_name, last.window_name, "", fmsg("no_last_window_main", 0));
  // Windows in the chain are set up first, each with its own sequence as its reach.
  for (EnquiryWindow* window : chain) {
    window->reach = window->sequence;
    if (!SetUpWindow(call, context, *window)) return 0;
  }
  // Windows with sequence 0 stand outside the chain. One named as the F8 target of a chain window,
  // with kind 'W', gets that window's sequence plus 1 as its reach: called from window 2, it gets
  // 3. The first such caller in the chain decides, and without one the reach stays 0.
  for (const std::string& window_name : order) {
    EnquiryWindow& window = context.windows[window_name];
    if (window.sequence != 0) continue;
    window.reach = 0;
    for (const EnquiryWindow* caller : chain)
      if (caller->definition.f8_kind[0] == 'W' &&
          field_text(caller->definition.f8_target, kLongestName + 1) == window_name) {
        window.reach = caller->sequence + 1;
        break;
      }
    if (!SetUpWindow(call, context, window)) return 0;
  }
  return -1;
}

// Also clears up after a load that failed halfway, since it releases just what the context holds.
// Handles are reset and the maps emptied, so a second call finds nothing to do.
void CloseEnquiry(EnquiryContext& context, bool close_forms) {
  if (context.related) db_undescribe(context.related);
  context.related = nullptr;
  for (auto& [name, window] : context.windows) {
    // Set-up closes each form it opens, so forms are left to close just after a dialogue. The
    // current display form is closed, which need not be the one named in the definition.
    if (close_forms) {
      if (!blank_text(window.definition.selection_form, kLongestName))
        closform(field_text(window.definition.selection_form, sizeof window.definition.selection_form).c_str());
      if (!window.current_display_form.empty()) closform(window.current_display_form.c_str());
    }
    if (window.handle >= 0) {
      // Tables are closed before their descriptions are released below, because the windows point
      // into context.tables.
      dbi_scroll(window.handle, 0);
      dbi_close(window.handle, 0);
      window.handle = -1;
    }
  }
  for (auto& [name, table] : context.tables) db_undescribe(table.table);
  context.tables.clear();
  context.windows.clear();
  context.columns.clear();
}

int RunEnquiry(const EnquiryCall& call) {
  const std::string name = call.enquiry ? trimmed_right(call.enquiry) : "";
  if (name.empty()) {
    fpopmsg("enquiry_blank", 0);
    return 0;
  }
  EnquiryContext context;
  context.enquiry_name = name;
  // With lock_header the header is read under a lock, which this function gives back on a table
  // mismatch and LoadEnquiry gives back otherwise.
  if (!read_header(name, call.lock_header ? lockflag::lock : lockflag::none, &context.header)) {
    // Storage failures are dealt with first, so the message below has to choose just between a
    // locked and a missing header.
    AuditStopOnStorageFailure();
    fpopmsg(*Geterrcode() == dbstatus::locked ? "enquiry_locked" : "enquiry_missing", name.c_str(), 0);
    return 0;
  }
  const std::string related = field_text(context.header.related_table, sizeof context.header.related_table);
  // An enquiry with a related table accepts just a caller that passes that same table; a caller
  // without a table is refused too. The lock is released here because LoadEnquiry isn't reached.
  if (!related.empty() && (!call.caller_table || related != trimmed_right(call.caller_table))) {
    if (call.lock_header) FileUnlock(ceenqh_file, kEnquiryLoadInstance);
    fpopmsg("passed_wrong_table", name.c_str(), related.c_str(), 0);
    return 0;
  }
  char saved[APPSTATE_SIZE];
  // From here to restapp there is no early return, so the caller's application state comes back
  // whether the load fails or the dialogue ends.
  saveapp(saved);
  setapp("ce", field_text(context.header.application, sizeof context.header.application).c_str(), 0);
  int last_sequence = 0;
  int result = LoadEnquiry(call, context, &last_sequence);
  // Run mode 'T' stops after the load and returns its result. In a dialogue run the value of
  // WalkWindows replaces it, and the same flag tells CloseEnquiry whether forms may be open.
  const bool dialogue = result && call.run_mode != 'T';
  if (dialogue) result = WalkWindows(context, last_sequence, call);
  CloseEnquiry(context, dialogue);
  restapp(saved);
  return result;
}

// Dictionary definitions of the enquiry header, window and column tables.
#include "src/audit/enquiries/enquiry_tables.h"

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

namespace {

// Describes the three enquiry definition tables to the dictionary and reads their rows by key. The
// three registrations are constants at namespace scope, so they are made during static
// initialization without a call from elsewhere. Each ties stored column names to fields of the
// packed records in enquiry_tables.h, so a field added or renamed there has to be matched here.
// ReadDefinitionFrom serves all three tables, and its caller must pass a row buffer of the record
// that belongs to the file number.
constexpr const char* kDirectory = "CEFILESDD";

// The order of the keys gives their numbers: has_related_enquiry reads ceenqh_related as key 2.
// That key is not unique, since several enquiries may relate to one table.
const dictionary::Registration ceenqh_definition({
    ceenqh_file, "ce_enquiry_header", "ceenqh.m", kDirectory, "Enquiry definitions", 'S', sizeof(ceenqh_rec),
    {DICTIONARY_FIELD("enquiry_name", 1, ceenqh_rec, enquiry_name),
     DICTIONARY_FIELD("description", 1, ceenqh_rec, description),
     DICTIONARY_FIELD("application", 1, ceenqh_rec, application),
     DICTIONARY_FIELD("related_table", 1, ceenqh_rec, related_table)},
    {{"ceenqh_key", {"enquiry_name"}, true}, {"ceenqh_related", {"related_table"}, false}},
    {}});

// Field names longer than 20 characters are registered shortened, as selection_leave_forw and
// display_going_forw, so look-ups by name need the short form. The sequence key cannot be unique,
// because the called windows of an enquiry share a blank sequence. Its "%3d" part keeps text order
// equal to number order: "  2" sorts before " 10".
const dictionary::Registration ceenqw_definition({
    ceenqw_file, "ce_enquiry_window", "ceenqw.m", kDirectory, "Enquiry windows", 'S', sizeof(ceenqw_rec),
    {DICTIONARY_FIELD("window_key", 1, ceenqw_rec, window_key),
     DICTIONARY_FIELD("sequence_key", 1, ceenqw_rec, sequence_key),
     DICTIONARY_FIELD("description", 1, ceenqw_rec, description),
     DICTIONARY_FIELD("table_name", 1, ceenqw_rec, table_name),
     DICTIONARY_FIELD("key_number", 1, ceenqw_rec, key_number),
     DICTIONARY_FIELD("prefix", 1, ceenqw_rec, prefix),
     DICTIONARY_FIELD("selection_form", 1, ceenqw_rec, selection_form),
     DICTIONARY_FIELD("select_going_back", 1, ceenqw_rec, select_going_back),
     DICTIONARY_FIELD("select_going_forward", 1, ceenqw_rec, select_going_forward),
     DICTIONARY_FIELD("selection_leave_back", 1, ceenqw_rec, selection_leave_back),
     DICTIONARY_FIELD("selection_leave_forw", 1, ceenqw_rec, selection_leave_forward),
     DICTIONARY_FIELD("cross_references", 1, ceenqw_rec, cross_references),
     DICTIONARY_FIELD("display_form", 1, ceenqw_rec, display_form),
     DICTIONARY_FIELD("display_going_back", 1, ceenqw_rec, display_going_back),
     DICTIONARY_FIELD("display_going_forw", 1, ceenqw_rec, display_going_forward),
     DICTIONARY_FIELD("display_leave_back", 1, ceenqw_rec, display_leave_back),
     DICTIONARY_FIELD("take_focus", 1, ceenqw_rec, take_focus),
     DICTIONARY_FIELD("array_column", 1, ceenqw_rec, array_column),
     DICTIONARY_FIELD("f8_target", 1, ceenqw_rec, f8_target),
     DICTIONARY_FIELD("f8_kind", 1, ceenqw_rec, f8_kind),
     DICTIONARY_FIELD("sort_column", 1, ceenqw_rec, sort_column),
     DICTIONARY_FIELD("sort_order", 1, ceenqw_rec, sort_order)},
    {{"ceenqw_key", {"window_key"}, true}, {"ceenqw_sequence", {"sequence_key"}, false}},
    {}});

// Each element of a two-element array is a column of its own: suffix _1 is element 0 and _2 is
// element 1.
const dictionary::Registration ceenqc_definition({
    ceenqc_file, "ce_enquiry_column", "ceenqc.m", kDirectory, "Enquiry window columns", 'S', sizeof(ceenqc_rec),
    {DICTIONARY_FIELD("column_key", 1, ceenqc_rec, column_key),
     DICTIONARY_FIELD("selection", 1, ceenqc_rec, selection),
     DICTIONARY_FIELD("decimals", 1, ceenqc_rec, decimals),
     DICTIONARY_FIELD("case_sensitive", 1, ceenqc_rec, case_sensitive),
     DICTIONARY_FIELD("xref_enquiry_1", 1, ceenqc_rec, xref_enquiry[0]),
     DICTIONARY_FIELD("xref_enquiry_2", 1, ceenqc_rec, xref_enquiry[1]),
     DICTIONARY_FIELD("xref_table_1", 1, ceenqc_rec, xref_table[0]),
     DICTIONARY_FIELD("xref_table_2", 1, ceenqc_rec, xref_table[1]),
     DICTIONARY_FIELD("xref_key_column_1", 1, ceenqc_rec, xref_key_column[0]),
     DICTIONARY_FIELD("xref_key_column_2", 1, ceenqc_rec, xref_key_column[1]),
     DICTIONARY_FIELD("xref_return_1", 1, ceenqc_rec, xref_return[0]),
     DICTIONARY_FIELD("xref_return_2", 1, ceenqc_rec, xref_return[1]),
     DICTIONARY_FIELD("xref_second_return_1", 1, ceenqc_rec, xref_second_return[0]),
     DICTIONARY_FIELD("xref_second_return_2", 1, ceenqc_rec, xref_second_return[1]),
     DICTIONARY_FIELD("xref_second_target_1", 1, ceenqc_rec, xref_second_target[0]),
     DICTIONARY_FIELD("xref_second_target_2", 1, ceenqc_rec, xref_second_target[1])},
    {{"ceenqc_key", {"column_key"}, true}},
    {}});

}  // namespace

// The row may belong to another name than the one sought, so callers must compare its name fields
// before using it, as has_related_enquiry does.
int ReadDefinitionFrom(int file, int key_no, char* key, int lock, void* row) {
  constexpr int kInstance = 0;
  if (FileRead(file, kInstance, "D", key_no, key, lock, row, 0)) return 1;
  // Only a missing key leads on to the next row. Any other failure gives 0 at once and leaves its
  // error code for the caller's storage check.
  return *Geterrcode() == dbstatus::missing && FileRead(file, kInstance, "N", key_no, key, lock, row, 0);
}

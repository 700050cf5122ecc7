// Dictionary definitions of the enquiry header, window and column tables.
#include "src/audit/enquiries/enquiry_tables.h"

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr const char* kDirectory = "CEFILESDD";

const dictionary::Registration ceenqh_definition({
    ceenqh_file, "ce_enquiry_header", "ceenqh.m", kDirectory, "Enquiry definitions", 'S', sizeof(ceenqh_rec),
    {{"enquiry_name", 1, offsetof(ceenqh_rec, enquiry_name), 21},
     {"description", 1, offsetof(ceenqh_rec, description), 51},
     {"application", 1, offsetof(ceenqh_rec, application), 21},
     {"related_table", 1, offsetof(ceenqh_rec, related_table), 21}},
    {{"ceenqh_key", {"enquiry_name"}, true}, {"ceenqh_related", {"related_table"}, false}},
    {}});

const dictionary::Registration ceenqw_definition({
    ceenqw_file, "ce_enquiry_window", "ceenqw.m", kDirectory, "Enquiry windows", 'S', sizeof(ceenqw_rec),
    {{"window_key", 1, offsetof(ceenqw_rec, window_key), 41},
     {"sequence_key", 1, offsetof(ceenqw_rec, sequence_key), 24},
     {"description", 1, offsetof(ceenqw_rec, description), 51},
     {"table_name", 1, offsetof(ceenqw_rec, table_name), 21},
     {"key_number", 1, offsetof(ceenqw_rec, key_number), 2},
     {"prefix", 1, offsetof(ceenqw_rec, prefix), 3},
     {"selection_form", 1, offsetof(ceenqw_rec, selection_form), 21},
     {"select_going_back", 1, offsetof(ceenqw_rec, select_going_back), 2},
     {"select_going_forward", 1, offsetof(ceenqw_rec, select_going_forward), 2},
     {"selection_leave_back", 1, offsetof(ceenqw_rec, selection_leave_back), 2},
     {"selection_leave_forw", 1, offsetof(ceenqw_rec, selection_leave_forward), 2},
     {"cross_references", 1, offsetof(ceenqw_rec, cross_references), 2},
     {"display_form", 1, offsetof(ceenqw_rec, display_form), 21},
     {"display_going_back", 1, offsetof(ceenqw_rec, display_going_back), 2},
     {"display_going_forw", 1, offsetof(ceenqw_rec, display_going_forward), 2},
     {"display_leave_back", 1, offsetof(ceenqw_rec, display_leave_back), 2},
     {"take_focus", 1, offsetof(ceenqw_rec, take_focus), 2},
     {"array_column", 1, offsetof(ceenqw_rec, array_column), 21},
     {"f8_target", 1, offsetof(ceenqw_rec, f8_target), 21},
     {"f8_kind", 1, offsetof(ceenqw_rec, f8_kind), 2},
     {"sort_column", 1, offsetof(ceenqw_rec, sort_column), 21},
     {"sort_order", 1, offsetof(ceenqw_rec, sort_order), 2}},
    {{"ceenqw_key", {"window_key"}, true}, {"ceenqw_sequence", {"sequence_key"}, false}},
    {}});

const dictionary::Registration ceenqc_definition({
    ceenqc_file, "ce_enquiry_column", "ceenqc.m", kDirectory, "Enquiry window columns", 'S', sizeof(ceenqc_rec),
    {{"column_key", 1, offsetof(ceenqc_rec, column_key), 61},
     {"selection", 1, offsetof(ceenqc_rec, selection), 79},
     {"decimals", 1, offsetof(ceenqc_rec, decimals), 3},
     {"case_sensitive", 1, offsetof(ceenqc_rec, case_sensitive), 2},
     {"xref_enquiry_1", 1, offsetof(ceenqc_rec, xref_enquiry[0]), 21},
     {"xref_enquiry_2", 1, offsetof(ceenqc_rec, xref_enquiry[1]), 21},
     {"xref_table_1", 1, offsetof(ceenqc_rec, xref_table[0]), 21},
     {"xref_table_2", 1, offsetof(ceenqc_rec, xref_table[1]), 21},
     {"xref_key_column_1", 1, offsetof(ceenqc_rec, xref_key_column[0]), 21},
     {"xref_key_column_2", 1, offsetof(ceenqc_rec, xref_key_column[1]), 21},
     {"xref_return_1", 1, offsetof(ceenqc_rec, xref_return[0]), 21},
     {"xref_return_2", 1, offsetof(ceenqc_rec, xref_return[1]), 21},
     {"xref_second_return_1", 1, offsetof(ceenqc_rec, xref_second_return[0]), 21},
     {"xref_second_return_2", 1, offsetof(ceenqc_rec, xref_second_return[1]), 21},
     {"xref_second_target_1", 1, offsetof(ceenqc_rec, xref_second_target[0]), 21},
     {"xref_second_target_2", 1, offsetof(ceenqc_rec, xref_second_target[1]), 21}},
    {{"ceenqc_key", {"column_key"}, true}},
    {}});

}  // namespace

int ReadDefinitionFrom(int file, int key_no, char* key, int lock, void* row) {
  constexpr int kInstance = 0;
  if (FileRead(file, kInstance, "D", key_no, key, lock, row, 0)) return 1;
  return *Geterrcode() == dbstatus::missing && FileRead(file, kInstance, "N", key_no, key, lock, row, 0);
}

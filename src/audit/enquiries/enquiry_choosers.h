// Choosing instead of typing: a browse of enquiries, a browse of the windows
// of an enquiry, the highest window sequence a window's selections refer
// to, and building a reference "window.column" on a selection field.
#pragma once

#include <string>

#include "src/audit/enquiries/enquiry_records.h"

// Browses the enquiries from the name (21 bytes in and out): those related
// to the table (any when null), those without a related table only when
// allowed, never the excluded one. 1 when chosen with F9, else 0.
int ChooseEnquiry(char* name, const char* title, const char* table, bool allow_unrelated, const char* exclude);
// Browses the windows of the enquiry from the window name (21 bytes in and
// out). Mode 'S': sequenced windows below the limit (any when 0); 'D':
// called windows with a display form whose selections need no window past
// the limit. The chosen window's table into table_name when given. 1 or 0.
int ChooseWindow(char* window_name, const char* title, const char* enquiry, char mode, int limit,
                 std::string* table_name, EnquiryContext* context);
// The highest sequence among the windows the window's selections refer to
// (-1 when none), from the loaded context when given, else from the tables;
// the window of that sequence into referenced when asked.
int WindowRequiredSequence(const char* enquiry, const std::string& window_name, EnquiryContext* context,
                           std::string* referenced);
// F3 on a selection field: the entry becomes "window." and a chosen column
// of that window's table. -1 (the caller stores the column), or 0 when no
// window was chosen.
int BuildReference(std::string& entry, EnquiryContext& context, int reach, const std::string& column_name);

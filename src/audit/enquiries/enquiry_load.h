// Calling an enquiry by name: reading its definition into memory, checking
// it so that a bad definition gives one clear message, and releasing it.
#pragma once

#include <string>

#include "src/audit/enquiries/enquiry_records.h"

// Runs the enquiry of the call. Run mode 'T' loads and checks only: -1 when
// the definition is sound. Every failure is 0.
int RunEnquiry(const EnquiryCall& call);
// Reads the windows (in sequence order) and their columns and sets every
// window up. -1, or 0 after an error message; *last_sequence the last read.
int LoadEnquiry(const EnquiryCall& call, EnquiryContext& context, int* last_sequence);
// Sets one window up: table, sort column, prefix and names, forms, columns.
int SetUpWindow(const EnquiryCall& call, EnquiryContext& context, EnquiryWindow& window);
// Frees and closes everything of the context; the forms only when asked.
void CloseEnquiry(EnquiryContext& context, bool close_forms);
// The pop-up list "enquiry_error" naming the enquiry, window and column
// (either may be empty) and the message text. Always 0.
int ShowEnquiryError(const std::string& enquiry, const std::string& window, const std::string& column,
                     const std::string& text);
// The window's message key for the name: prefix + "_" + name when that
// message exists (and does not begin with "%%"), else the plain name.
std::string EnquiryMessageKey(const std::string& prefix, const char* name);

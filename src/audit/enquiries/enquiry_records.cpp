// Look-ups in a loaded enquiry: windows by name and sequence, columns by window.
#include "src/audit/enquiries/enquiry_records.h"

#include <algorithm>

#include "src/common/general_text.h"

// Builds the padded keys that order the column map and answers look-ups over a loaded enquiry's
// maps. Callers get pointers to the context's own records, so changes made through them persist
// and the context must outlive them.
std::string EnquiryColumnKey(const std::string& window_name, const std::string& column_name) {
  return fit_text(window_name.c_str(), kEnquiryNameWidth) + fit_text(column_name.c_str(), kEnquiryNameWidth);
}

EnquiryWindow* FindWindow(EnquiryContext& context, const std::string& window_name) {
  const auto found = context.windows.find(window_name);
  return found == context.windows.end() ? nullptr : &found->second;
}

std::vector<EnquiryColumn*> WindowColumns(EnquiryContext& context, const std::string& window_name) {
  std::vector<EnquiryColumn*> columns;
  const std::string prefix = fit_text(window_name.c_str(), kEnquiryNameWidth);
  // Padding keeps one window's columns together: for "A" the prefix is A and 19 blanks, which "AB"
  // cannot match, so the first other prefix ends the walk.
  for (auto it = context.columns.lower_bound(prefix); it != context.columns.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    columns.push_back(&it->second);
  }
  return columns;
}

std::vector<EnquiryWindow*> SequencedWindows(EnquiryContext& context) {
  std::vector<EnquiryWindow*> windows;
  for (auto& [name, window] : context.windows)
    if (window.sequence > 0) windows.push_back(&window);
  // "%3d" right-aligns the numbers, so text order is number order up to 999: "  9" comes before "
  // 10".
  std::sort(windows.begin(), windows.end(),
            [](const EnquiryWindow* a, const EnquiryWindow* b) { return a->sequence_text < b->sequence_text; });
  return windows;
}

// Pages of the order line array.
#include "src/orderlines/line_pages.h"
#include "src/cyclor/oi/upper_calls.h"

#include <string>

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"

namespace {
constexpr int kLinesPerPage = 8;
}

void show_page_count(const char* form, int page, int pages) {
  const std::string page_text = std::to_string(page);
  const std::string pages_text = std::to_string(pages);
  putfield(form, "page_count", fmsg("pages", page_text.c_str(), pages_text.c_str(), 0), 0);
}

void line_page_count(const char* form, int lines, int page, int* pages) {
  *pages = lines > 0 ? (lines - 1) / kLinesPerPage + 1 : 1;
  show_page_count(form, page, *pages);
}

namespace {
// Provided to the order-input library: the page count of the line array; the
// pages of a count of lines.
[[maybe_unused]] const bool show_page_count_provided_to_oi =
    oi_upper_calls().show_page_count.provide(show_page_count) &&
    oi_upper_calls().line_page_count.provide(line_page_count);
}  // namespace

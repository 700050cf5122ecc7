// Pages of the order line array: eight lines a page.
#pragma once

// Puts the text of message "pages" with page and page count into field
// "page_count" of the form.
void show_page_count(const char* form, int page, int pages);
// *pages = (lines - 1) / 8 + 1, at least 1, shown with the page on the form.
void line_page_count(const char* form, int lines, int page, int* pages);

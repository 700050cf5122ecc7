/*
 * Trims both candidate language codes and switches the message language to the first usable one; a
 * code of blanks counts as unset.
 */
#include "src/invoicing/documents/document_language.h"

#include <cstring>
#include <string>

#include "platform/core/output/language.h"
#include "platform/core/values/strings.h"
#include "src/cyclor/rows/order_header.h"

bool document_language_set(std::string_view company_language, bool customer_languages, const ophead_rec& head) {
  const std::string company = trimmed_right(company_language);
  if (!company.empty()) {
    chgelang(company.c_str());
    return true;
  }
  // The order's code fills a fixed-width field, so the search for its end stops at the field's
  // size.
  const std::string order =
      trimmed_right(std::string(head.language_code, strnlen(head.language_code, sizeof head.language_code)));
  if (!customer_languages || order.empty()) return false;
  chgelang(order.c_str());
  return true;
}

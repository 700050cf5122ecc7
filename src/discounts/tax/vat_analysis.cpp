// Adding a line to the VAT analysis table of a document.
#include "src/discounts/tax/vat_analysis.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/datafile/access/document_failure.h"

#include "src/datafile/settings/using_da.h"

void vat_analysis_add(const char* code, double rate, double goods, double vat, vat_analysis_entry* table,
                      double other) {
  vat_analysis_entry* entry = nullptr;
  for (int i = 0; i < vat_analysis_entries && !entry; ++i) {
    if (std::strncmp(table[i].code, code, 3) == 0) {
      entry = &table[i];
    } else if (table[i].code[0] == '}') {
      entry = &table[i];
      std::snprintf(entry->code, sizeof entry->code, "%.3s", code);
      entry->rate = rate;
    }
  }
  if (!entry) {
    // Added to another code's entry, the amounts would misstate that
    // code's VAT on the document: the document fails instead.
    document_failed(std::string("the document has more VAT codes than its VAT analysis holds (") +
                    std::to_string(vat_analysis_entries) + "): no place for code " + std::string(code, strnlen(code, 3)));
    return;
  }
  entry->goods += goods;
  entry->vat += vat;
  entry->other += other;
  if (UsingDA0464()) entry->goods_and_vat += goods + vat;
}

// Adding a line to the VAT analysis table of a document.
#include "src/discounts/tax/vat_analysis.h"

#include <cstdio>
#include <cstring>

#include "src/datafile/settings/using_da.h"

void vat_analysis_add(const char* code, double rate, double goods, double vat, vat_analysis_entry* table,
                      double other) {
  vat_analysis_entry* entry = &table[0];
  for (int i = 0; i < vat_analysis_entries; ++i) {
    if (std::strncmp(table[i].code, code, 3) == 0) {
      entry = &table[i];
      break;
    }
    if (table[i].code[0] == '}') {
      entry = &table[i];
      std::snprintf(entry->code, sizeof entry->code, "%.3s", code);
      entry->rate = rate;
      break;
    }
  }
  entry->goods += goods;
  entry->vat += vat;
  entry->other += other;
  if (UsingDA0464()) entry->goods_and_vat += goods + vat;
}

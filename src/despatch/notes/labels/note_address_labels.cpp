// Address labels of a despatch or ship note run.
#include "src/despatch/notes/labels/note_address_labels.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/output/print.h"
#include "platform/salestax/salestax.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_run.h"

namespace {

// Labels side by side on one row of the form: the elements of its array
// field "destination_1" (1 when it is a plain field).
int labels_per_row() {
  int value = 0, line = 0, column = 0, width = 0, block = 0, elements = 0, right = 0, page = 0;
  char field[32] = "destination_1";
  if (PFieldenq("label_print", &value, field, &line, &column, &width, &block, &elements, &right, &page) != 1)
    return 1;
  return elements > 0 ? elements : 1;
}

// With a country indicator the fourth destination line is the tax form of
// the delivery address and there is no fifth; the delivery postcode
// follows with DA0820.
void declare_label(note_run& run, int element, int country) {
  char name[32];
  for (int i = 0; i < 6; ++i) {
    std::snprintf(name, sizeof name, "company_name_%d", i + 1);
    run.fields.add(name, run.company_lines[i], element);
  }
  for (int i = 0; i < 5; ++i) {
    std::snprintf(name, sizeof name, "destination_%d", i + 1);
    if (country != 0 && i == 3) {
      char form[tax_address_size];
      TaxFormatAddress(form, country, run.header.address);
      run.fields.add(name, form, element);
      break;
    }
    run.fields.add(name, std::string(row_text(run.header.address[i])), element);
  }
  if (UsingDA0820()) run.fields.add("postcode", std::string(row_text(run.header_ext.postcode)), element);
}

}  // namespace

void print_address_labels(note_run& run) {
  const int count = std::atoi(std::string(row_text(run.header.labels)).c_str());
  const int per_row = labels_per_row();
  const bool array_fields = per_row > 1;
  const int country = UsingDA0263() ? GetCountryInd(std::string(row_text(run.header.customer)).c_str()) : 0;
  for (int printed = 0; printed < count;) {
    run.fields.clear();
    for (int element = 1; element <= per_row && printed < count; ++element, ++printed)
      declare_label(run, array_fields ? element : 0, country);
    run.fields.print("labelprint");
  }
}

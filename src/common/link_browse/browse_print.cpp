// Printing a paging browse window's rows.
#include "src/common/link_browse/browse_print.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "src/common/link_browse/link_browse.h"

namespace {
// Prints a browse's whole list by walking it with linkbrow_read and sending one block per record
// to a spooled print form. The walk moves the list position and overwrites the record buffer, so a
// caller that still needs its place must restore it, as linkbrow_print_list does.
constexpr int SPOOL_CLASS = 4;
constexpr std::size_t FORMATTED_SIZE = 131;  // a format routine's text: 130 characters

// Copying the entries once saves walking the column list again for each row, and their order fixes
// the field numbers.
std::vector<LinkBrowseColumn> columns_of(LinkBrowse* browse) {
  std::vector<LinkBrowseColumn> columns;
  LinkBrowseColumn column{};
  for (int found = list_read(&browse->columns, "F", 0, nullptr, &column); found;
       found = list_read(&browse->columns, "N", 0, nullptr, &column))
    columns.push_back(column);
  return columns;
}
}  // namespace

int print_link_browse(LinkBrowse* browse) {
  const std::vector<LinkBrowseColumn> columns = columns_of(browse);
  // Formatted texts stay put until their row's block is printed.
  std::vector<std::array<char, FORMATTED_SIZE>> slots(columns.size());

  FILE* spool = nullptr;
  int number = 0;
  if (spoolopn(SPOOL_CLASS, getprog(), &spool, &number, "") != 0) return 0;
  const std::string name = browse->form;
  const std::string form = name + "_PF";
  // The spool is already open here, so it has to be closed before giving up.
  if (useprint(form.c_str(), spool) != 0) {
    spoolcl(spool, number);
    return 0;
  }
  printfld((name + "_PH").c_str(), 0);
  const std::string line_block = name + "_PS";
  for (int found = linkbrow_read(browse, 'F', nullptr); found; found = linkbrow_read(browse, 'N', nullptr)) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const LinkBrowseColumn& c = columns[i];
      const char* value = static_cast<const char*>(c.data);
      if (c.format) {
        const char* text = c.format(c.data ? c.data : browse->record, c.format_data);
        // A format routine may return the same buffer for several columns, so each text is copied
        // into its column's own slot.
        std::snprintf(slots[i].data(), FORMATTED_SIZE, "%s", text ? text : "");
        value = slots[i].data();
      }
      usefield(static_cast<int>(i) + 1, c.name, 0, value ? value : "", "");
    }
    printout(line_block.c_str(), static_cast<int>(columns.size()));
  }
  endprint(form.c_str());
  spoolcl(spool, number);
  return -1;
}

// The purchase-order links of projects.
#include "src/common/project_po_links.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/po_line_coding_table.h"

namespace {

// Walks the type "O" rows of ponlext project by project, holding one project's links in memory at
// a time. project_po_links_load fills the list and notes where the next project starts;
// project_po_link_read steps through the list and loads again when it runs out. List, current
// project and next key are shared by all callers, so an "N" read continues from whatever call came
// before. Other types are read straight from the table.
constexpr int project_po_links_read_instance = 1;
constexpr int project_key = 2;

#pragma pack(push, 1)
struct po_link {
  char project[20];
  char order_no[10];
  // Takes the terminator that snprintf writes after the 30 characters of project and order number.
  char end;
  char reference[30];  // the row's key-1 text
};
#pragma pack(pop)
static_assert(sizeof(po_link) == 61);

struct Links {
  LinkedList list{};
  char current_project[21] = "";
  char next_key[21] = "";
};
Links& links() {
  static Links l;
  return l;
}

std::string end_mark() { return std::string(HighChar(20), 20); }

void start_list() {
  LinkedList& list = links().list;
  if (list_created(&list)) {
    list_clear(&list);
    return;
  }
  list.data_size = sizeof(po_link);
  list.mode = 'U';
  list.key_count = 1;
  // The list key is the first 30 bytes of a link: 20 of project and 10 of order number.
  list.key_length[0] = 30;
  list_create(&list);
}

bool read_project_row(const char* mode, char* key, ponlext_rec* row) {
  return FileRead(ponlext_file, project_po_links_read_instance, mode, project_key, key, 0, row, 0) != 0;
}

}  // namespace

const char* project_po_links_load(const char* project, const char* mode) {
  Links& l = links();
  start_list();
  char code[21];
  // Copying first lets a caller pass back the returned pointer, which is next_key itself and is
  // overwritten next.
  std::snprintf(code, sizeof code, "%-20.20s", mode && mode[0] == 'N' ? l.next_key : project);
  std::snprintf(l.next_key, sizeof l.next_key, "%s", code);
  if (code == end_mark()) return l.next_key;
  char key[121];
  std::snprintf(key, sizeof key, "%s", code);
  ponlext_rec row{};
  // An exact read, then the next higher key, finds the first row at or after the code.
  bool found = read_project_row("D", key, &row) || read_project_row("N", key, &row);
  while (found && row.type[0] != 'O') found = read_project_row("N", key, &row);
  const std::string linked(row.project, 20);
  int count = 0;
  for (; found; found = read_project_row("N", key, &row)) {
    // The project is tested before the type, so a row of another type also ends the load. The next
    // key may thus name a project without "O" rows, which the next load skips.
    if (std::string(row.project, 20) != linked) break;
    if (row.type[0] != 'O') continue;
    po_link link{};
    std::snprintf(reinterpret_cast<char*>(&link), 31, "%-20.20s%-10.10s", row.project, row.reference);
    // The first 30 bytes of the row are its key-1 text, with which project_po_link_read fetches
    // the full row again.
    std::memcpy(link.reference, &row, sizeof link.reference);
    list_write(&l.list, &link);
    ++count;
  }
  if (found)
    std::snprintf(l.next_key, sizeof l.next_key, "%.20s", row.project);
  else
    std::snprintf(l.next_key, sizeof l.next_key, "%s", end_mark().c_str());
  return l.next_key;
}

int project_po_link_read(char* code, char type, char mode, ponlext_rec* row) {
  Links& l = links();
  char key[121];
  ponlext_rec found_row{};
  bool found = false;
  if (type != 'O') {
    std::snprintf(key, sizeof key, "%-20.20s", code);
    if (mode == 'F') {
      found = read_project_row("D", key, &found_row);
      while (found && found_row.type[0] != type) {
        found = read_project_row("N", key, &found_row);
        if (found && std::strncmp(found_row.project, key, 20) != 0) {
          found = false;
          *Geterrcode() = dbstatus::missing;
        }
      }
    } else {
      // Unlike mode "F", this does not stop at the end of the project; the code handed back shows
      // which project the row belongs to.
      do found = read_project_row("N", key, &found_row);
      while (found && found_row.type[0] != type);
    }
  } else {
    char wanted[21];
    std::snprintf(wanted, sizeof wanted, "%-20.20s", code);
    if (!list_created(&l.list) || std::strcmp(wanted, l.current_project) != 0) {
      project_po_links_load(wanted, "F");
      std::snprintf(l.current_project, sizeof l.current_project, "%s", wanted);
    }
    po_link link{};
    bool linked = false;
    if (mode == 'F') {
      linked = list_read(&l.list, "F", 0, nullptr, &link) != 0;
      if (linked && std::strncmp(link.project, wanted, 20) != 0) {
        // A blank code accepts whichever project comes first; any other code must match exactly.
        if (std::strspn(wanted, " ") != std::strlen(wanted)) {
          std::snprintf(code, 21, "%.20s", link.project);
          *Geterrcode() = dbstatus::missing;
          return -1;
        }
      }
    } else {
      linked = list_read(&l.list, "N", 0, nullptr, &link) != 0;
      // The list is used up, so the next project is loaded unless the end mark says there is none.
      if (!linked && end_mark() != l.next_key) {
        project_po_links_load("", "N");
        linked = list_read(&l.list, "F", 0, nullptr, &link) != 0;
      }
    }
    if (!linked) {
      *Geterrcode() = dbstatus::end_of_file;
      return -1;
    }
    std::memcpy(key, link.reference, sizeof link.reference);
    key[sizeof link.reference] = '\0';
    found = FileRead(ponlext_file, project_po_links_read_instance, "D", 1, key, 0, &found_row, 0) != 0;
  }
  if (found) {
    *row = found_row;
    std::snprintf(code, 21, "%.20s", found_row.project);
    // Once the walk moves from P1 to P2, the returned code is P2. Without this update the next "N"
    // would see a changed project and reload the list, losing its place.
    if (type == 'O') std::snprintf(l.current_project, sizeof l.current_project, "%.20s", found_row.project);
  }
  return -1;
}

// Stepping through the list of a paging browse window.
#include "src/common/link_browse/link_browse.h"

#include <cstring>

namespace {

int read_step(LinkBrowse* b, char letter) {
  const char mode[2] = {letter, '\0'};
  return list_read(b->list, mode, b->key_no, nullptr, b->record);
}

bool refused(LinkBrowse* b) { return b->filter && b->filter(b, b->record, b->filter_data) == 0; }

// Steps in one direction while the records delivered are refused.
int step_shown(LinkBrowse* b, char letter) {
  int found = read_step(b, letter);
  while (found && refused(b)) found = read_step(b, letter);
  return found;
}

}  // namespace

int linkbrow_read(LinkBrowse* browse, char mode, const char* key) {
  if (browse->order == 'D') {
    switch (mode) {
      case 'F': mode = 'L'; break;
      case 'L': mode = 'F'; break;
      case 'N': mode = 'P'; break;
      case 'P': mode = 'N'; break;
      default: break;
    }
  }
  switch (mode) {
    case 'D': {
      char wanted[LINKBROW_KEY_SIZE] = {};
      if (key) std::strncpy(wanted, key, LINKBROW_KEY_SIZE - 1);
      return list_read(browse->list, "D", browse->key_no, wanted, browse->record);
    }
    case 'F':
      // Before the first record, so that the filter sees it as a next step.
      if (!read_step(browse, 'F')) return 0;
      read_step(browse, 'P');
      return step_shown(browse, 'N');
    case 'L':
      if (!read_step(browse, 'L')) return 0;
      read_step(browse, 'N');
      return step_shown(browse, 'P');
    case 'N':
    case 'P':
      return step_shown(browse, mode);
    default:
      return 0;
  }
}

int linkbrow_steps(LinkBrowse* browse, char mode, int n) {
  int done = 0;
  while (done < n && linkbrow_read(browse, mode, nullptr)) ++done;
  return done;
}

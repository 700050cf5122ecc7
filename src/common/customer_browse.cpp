// The customer look-up window over slcust.m, by customer code or alpha code.
#include "src/common/customer_browse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/datafile/file_open.h"

namespace {
// Shows customers in a three-column window and hands back the chosen one. The columns point into a
// local row that the browse works on, so the caller's code and row are written only after F9.
constexpr int browse_instance = 1;
constexpr int code_width = 8;
}  // namespace

int customer_browse(int browse_mode, char* customer, const char* title, slcust_rec* row) {
  const int handle = FileHandle(slcust_file_no, browse_instance);
  if (handle < 0) return 0;
  slcust_rec chosen{};
  const std::string code_heading = fmsg("customer_code", 0);
  const std::string alpha_heading = fmsg("customer_alpha", 0);
  const std::string name_heading = fmsg("customer_name", 0);
  if (title) BrTitle(title);
  BrFormat(1, code_heading.c_str(), 'S', code_width, 0, chosen.customer, 0);
  BrFormat(2, alpha_heading.c_str(), 'S', code_width, 0, chosen.alpha, 0);
  BrFormat(3, name_heading.c_str(), 'S', 33, 0, chosen.name, 0);
  const bool by_alpha = browse_mode == customer_browse_mode::by_alpha;
  char key[code_width + 1];
  // The same text serves as start key in either order, since code and alpha are both eight wide;
  // null starts from blanks.
  std::snprintf(key, sizeof key, "%-8.8s", customer ? customer : "");
  browse(3, handle, key, code_width, by_alpha ? 2 : 1, reinterpret_cast<char*>(&chosen),
         static_cast<int>(sizeof chosen));
  if (*Getgotkey() != fkey::accept) return 0;
  // Either output may be null; a customer buffer needs nine bytes, terminator included.
  if (customer) std::snprintf(customer, code_width + 1, "%-8.8s", chosen.customer);
  if (row) *row = chosen;
  return 1;
}

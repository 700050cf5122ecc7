// An original order invoiced in parts: once every part is invoiced and the
// original itself holds nothing but comments, it is marked invoiced too.
#include "src/invoicing/loop/order_loop_steps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/datafile/access/row_wait.h"

namespace {

// The original order of the invoiced order's first link row; empty when
// it has none.
std::string original_of(const invoice_run& run) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", run.order_no);
  oporigx_rec link{};
  if (!document_placed(ARead(run.h_oporigx, readmode::exact, key, 1, lockflag::none, nullptr, 0), "the original-order links"))
    return "";
  if (ARead(run.h_oporigx, readmode::next, key, 1, lockflag::none, &link, sizeof link) < 0 ||
      std::strncmp(link.line_key, run.order_no, std::strlen(run.order_no)) != 0)
    return "";
  return trimmed_right(std::string(link.original_line, 10));
}

// Every header whose number begins with the prefix is invoiced. A header
// that cannot be read is not taken for the end of them: false, the
// document failed.
bool all_parts_invoiced(int handle, const std::string& prefix) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  // The original itself (its exact key) is passed over: it is the order
  // being closed.
  if (!document_placed(ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0), "the parts of an original order"))
    return false;
  ophead_rec part{};
  int status;
  while ((status = ARead(handle, readmode::next, key, 1, lockflag::none, &part, sizeof part)) >= 0 &&
         std::strncmp(part.order_no, prefix.c_str(), prefix.size()) == 0)
    if (part.status[0] != '8') return false;
  return !read_failed(status) || document_failed("the parts of original order " + prefix + " could not be read");
}

// The order has a line that is not a comment; true too when its lines
// cannot be read (the document failed), so that it is never closed on a
// guess.
bool has_real_lines(int handle, const std::string& order) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", order.c_str());
  if (!document_placed(ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0), "the lines of an original order"))
    return true;
  opdet_rec line{};
  int status;
  while ((status = ARead(handle, readmode::next, key, 1, lockflag::none, &line, sizeof line)) >= 0 &&
         std::strncmp(line.order_no, key, 10) == 0)
    if (line.line_type[0] != 'C') return true;
  return read_failed(status) && !document_failed("the lines of original order " + order + " could not be read");
}

}  // namespace

void loop_original_order_close(invoice_run& run) {
  if (run.h_oporigx < 0 || run.head.status[0] != '8') return;
  const std::string original = original_of(run);
  if (original.empty()) return;
  const int handle = dbi_open(buildpath("OPFILESDD", "ophead.m"), 2, 0, 0);
  if (handle < 0) {
    document_failed("the order headers could not be opened to close original order " + original);
    return;
  }
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", original.c_str());
  ophead_rec head{};
  // The invoice's rows are written by now: an original order another user
  // holds is waited for within the run's bound, never behind a pop-up, and
  // one still held then fails the document.
  const RowWait held{"try_upd_orig_stat", original, "original order " + original, true};
  const int status = read_while_held(
      held, [&] { return ARead(handle, readmode::exact, key, 1, lockflag::lock, &head, sizeof head); });
  if (status < 0 && status != dbstatus::locked && !dbstatus::no_row(status))
    document_failed("the original order " + original + " could not be read");
  if (status >= 0) {
    const std::size_t width = trimmed_right(SysKeyValue("OPLASTORD", "10")).size();
    const std::string prefix = original.substr(0, std::min(width ? width : original.size(), original.size()));
    if (all_parts_invoiced(handle, prefix) && !has_real_lines(run.h_opdet, original)) {
      // The walk over the parts moved the handle off the original.
      if (ARead(handle, readmode::exact, key, 1, lockflag::lock, &head, sizeof head) < 0) {
        document_failed("the original order " + original + " could not be read");
      } else {
        head.status[0] = '8';
        if (ARewrite(handle, &head, sizeof head, 1) != dbstatus::ok)
          document_failed("the original order " + original + " could not be closed");
      }
    }
    dbi_unlock(handle, 0);
  }
  dbi_close(handle, 0);
}

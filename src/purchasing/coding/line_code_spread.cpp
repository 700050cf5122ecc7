// Re-spreading the codings of a purchase line and their non-recoverable VAT.
#include "src/purchasing/coding/line_code_spread.h"

#include <cstdio>
#include <functional>
#include <string>

#include "platform/core/values/numbers.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/coding_rows.h"
#include "src/purchasing/coding/nonrec_vat.h"

namespace {

using po_coding::coding_instance;

double line_code_spread_rounded(double value, int decimals) { return vemoround(value, decimals, 0); }

// One coding of the line, held with lock while it is changed.
struct HeldCoding {
  std::string key;
  ponlcode_rec row{};
  ponlcode_xstruct extension{};
};

// Calls visit for each coding of the line in key order, each read with
// lock; false when a coding could not be had (held by another user or a
// storage error), the walk stopping there.
bool each_coding(const std::string& prefix, const std::function<bool(HeldCoding&)>& visit) {
  ponlcode_rec row{};
  bool more = po_coding::first_with_prefix(prefix, prefix, &row);
  while (more) {
    HeldCoding coding;
    coding.key = po_coding::row_key(row);
    if (!po_coding::read_locked(coding.key, &coding.row, &coding.extension)) return false;
    if (!visit(coding)) return false;
    more = po_coding::next_with_prefix(coding.key, prefix, &row);
  }
  return true;
}

// The sum of part over the line's codings into *sum; false when a coding
// could not be had, the sum then standing for only some of them.
bool sum_of_codings(const std::string& prefix, const std::function<double(const HeldCoding&)>& part, double* sum) {
  *sum = 0;
  const bool whole = each_coding(prefix, [&](HeldCoding& coding) {
    FileUnlock(ponlcode_file, coding_instance);
    *sum += part(coding);
    return true;
  });
  FileUnlock(ponlcode_file, coding_instance);
  return whole;
}

bool rewrite(HeldCoding& coding) {
  const bool written = po_coding::write_row(&coding.row, &coding.extension, true);
  FileUnlock(ponlcode_file, coding_instance);
  return written;
}

// Ends a walk that changed the line's rows: the rounding remainder, when
// any, goes to the last row changed (take); unlocks the table. True when
// every row stands.
bool put_remainder(bool walked, double remaining, const std::string& last_key, int decimals,
                   const std::function<void(HeldCoding&, double)>& take) {
  remaining = line_code_spread_rounded(remaining, decimals);
  bool stand = walked;
  if (stand && remaining != 0 && !last_key.empty()) {
    HeldCoding last;
    last.key = last_key;
    stand = po_coding::read_locked(last_key, &last.row, &last.extension);
    if (stand) {
      take(last, remaining);
      stand = rewrite(last);
    }
  }
  FileUnlock(ponlcode_file, coding_instance);
  return stand;
}

// The scaling of one coding by the ratio; the part subtracted from what
// is left to spread.
struct Reapportioning {
  char type;
  const char* vat_code;
  int decimals;
  double ratio;
  bool legal_paper;

  bool net_of_nonrec() const {
    if (!UsingDA0370()) return false;
    return !UsingDA0361() || type == 'I';
  }

  void set_value(HeldCoding& coding, double value) const {
    coding.row.value = value;
    coding.row.base_value = po_nl_base_value(value, decimals);
    if (UsingDA0370() && type == 'O')
      coding.extension.non_recov_vat = line_code_spread_rounded(nonrec_vat_share(value, vat_code), decimals);
  }

  double scale(HeldCoding& coding) const {
    double spread = 0;
    if (net_of_nonrec()) {
      spread = line_code_spread_rounded((coding.row.value - coding.extension.non_recov_vat) * ratio, decimals);
      set_value(coding, line_code_spread_rounded(spread + coding.extension.non_recov_vat, decimals));
    } else {
      spread = line_code_spread_rounded(coding.row.value * ratio, decimals);
      set_value(coding, spread);
    }
    return spread;
  }

  // False when the record could not be written (the document has failed).
  bool scale_legal_row(const std::string& key) const {
    ponlcol_rec legal{};
    if (!legal_paper || !po_coding::read_legal_row(key, &legal)) return true;
    return po_coding::write_legal_row(key, line_code_spread_rounded(legal.amount * ratio, decimals), true);
  }
};

}  // namespace

bool po_nl_codes_reapportion(char type, const char* reference, double new_total, double old_total,
                             const char* vat_code, int decimals) {
  const Reapportioning step{type, vat_code ? vat_code : "", decimals, old_total != 0 ? new_total / old_total : 1,
                            LegalPaperMode() != 0};
  const std::string prefix = po_coding::line_prefix(reference, type == 'V' ? 'I' : type);
  const bool projects = po_coding::projects_installed();
  TransactionScope rows;
  double remaining = new_total;
  bool first = true;
  std::string last_key;
  const bool walked = each_coding(prefix, [&](HeldCoding& coding) {
    if (!first && new_total == 0) {
      po_coding::delete_coding(coding.key, projects);
      FileUnlock(ponlcode_file, coding_instance);
      return true;
    }
    first = false;
    remaining -= step.scale(coding);
    last_key = coding.key;
    const bool legal_written = step.scale_legal_row(coding.key);
    return rewrite(coding) && legal_written;
  });
  const bool stand = put_remainder(walked, remaining, last_key, decimals, [&](HeldCoding& last, double rest) {
    step.set_value(last, line_code_spread_rounded(last.row.value + rest, decimals));
  });
  return stand && rows.commit();
}

bool po_invoice_line_reapportion(const po_invoice_entry_line& line, double old_total, int decimals) {
  const char type = UsingDA0370And0361() && line.vat_kind == 'V' ? 'V' : 'I';
  const double value = line.priced == 'Y' ? line_code_spread_rounded(line.quantity * line.price, decimals) : line.line_value;
  return po_nl_codes_reapportion(type, line.reference, value, old_total, "", decimals);
}

bool po_nl_nonrec_spread(const char* reference, double nonrec_total, int decimals) {
  const std::string prefix = po_coding::line_prefix(reference, UsingDA0615() ? 'T' : 'I');
  if (!UsingDA0370And0361() && line_code_spread_rounded(nonrec_total, 6) == 0) nonrec_total = 0;
  const double total = line_code_spread_rounded(nonrec_total, decimals);
  // Shares of a total taken over only some of the codings would be wrong:
  // nothing is spread then.
  double net_total = 0;
  if (!sum_of_codings(
          prefix, [](const HeldCoding& coding) { return coding.row.value - coding.extension.non_recov_vat; },
          &net_total))
    return false;
  const bool nothing_to_share = total == 0 || line_code_spread_rounded(net_total, decimals) == 0;
  TransactionScope rows;
  double remaining = total;
  std::string last_key;
  const bool walked = each_coding(prefix, [&](HeldCoding& coding) {
    const double net = coding.row.value - coding.extension.non_recov_vat;
    const double share = nothing_to_share ? 0 : line_code_spread_rounded(net / net_total * total, decimals);
    remaining -= share;
    coding.row.value = line_code_spread_rounded(net + share, decimals);
    coding.row.base_value = po_nl_base_value(coding.row.value, decimals);
    coding.extension.non_recov_vat = share;
    last_key = coding.key;
    return rewrite(coding);
  });
  const bool stand = put_remainder(walked, remaining, last_key, decimals, [&](HeldCoding& last, double rest) {
    last.row.value = line_code_spread_rounded(last.row.value + rest, decimals);
    last.extension.non_recov_vat = line_code_spread_rounded(last.extension.non_recov_vat + rest, decimals);
    last.row.base_value = po_nl_base_value(last.row.value, decimals);
  });
  return stand && rows.commit();
}

double po_nl_nonrec_total(const char* prefix) {
  char text[po_coding::line_prefix_length + 1];
  std::snprintf(text, sizeof text, "%-23.23s", prefix ? prefix : "");
  // Read as the codings stand, holding none: a coding another user holds
  // neither stops the sum nor is left out of it. A coding that cannot be
  // read ends the run: a sum short of it would be taken for the line's.
  const std::string line(text);
  double sum = 0;
  ponlcode_rec row{};
  std::string key;
  bool found = po_coding::first_with_prefix(line, line, &row);
  for (; found; found = po_coding::next_with_prefix(key, line, &row)) {
    key = po_coding::row_key(row);
    ponlcode_rec coding{};
    ponlcode_xstruct extension{};
    if (file_row_or_stop(po_coding::read_row(key, &coding, &extension), FileName(ponlcode_file)))
      sum += extension.non_recov_vat;
  }
  file_row_or_stop(found, FileName(ponlcode_file));
  return sum;
}

double po_invoice_nonrec_total(const char* reference) {
  return po_nl_nonrec_total(po_coding::line_prefix(reference, 'I').c_str());
}

// Actuals posting to the project bill of materials, resource unit decimals
// and project unit totals.
#include "src/assets/projects/pb_actuals.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/assets/projects/pb_tree_edit.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

constexpr int pb_actuals_instance = 2;
constexpr int pb_posting_key_width = 22;

// The posting in progress, for its log entry.
struct PbActualsPosting {
  std::string project, exprev_code, source;
  double quantity = 0, value = 0;
  char version[4] = {};
  char last_link[pb_id_width + 1] = {};
  int purpose_length = -1;  // PREXPSTR, read once
  // An operator is told of a unit total another user holds once the
  // posting's own transaction has been rolled back, and the posting tried
  // again; otherwise (nobody to tell, or the caller's transaction open) the
  // total is waited for a bounded while, asking nothing.
  bool tell_held_total = false;
  bool total_held = false;
};
PbActualsPosting& pb_posting() {
  static PbActualsPosting posting;
  return posting;
}

int pb_actuals_failed(const char* message, const char* text) {
  const PbActualsPosting& posting = pb_posting();
  const std::string failed = fmsg("pbom_post_failed", nullptr);
  const std::string particular = fmsg(message, text, nullptr);
  const std::string details = fmsg("pbom_post_details", posting.project.c_str(), posting.exprev_code.c_str(), nullptr);
  char quantity[32], value[32];
  std::snprintf(quantity, sizeof quantity, "%20.4f", posting.quantity);
  std::snprintf(value, sizeof value, "%20.4f", posting.value);
  const std::string amounts = fmsg("pbom_post_quantities", posting.source.c_str(), quantity, value, nullptr);
  printlog(failed.c_str(), particular.c_str(), details.c_str(), amounts.c_str(), 0);
  return 0;
}

bool pb_same(const char* field, const std::string& text, int width) {
  return fit_text(field, width) == fit_text(text.c_str(), width);
}

enum class PbLeaf { leaf, not_leaf, failed };

// Whether the link has no child level element valid at the version; failed
// when the link or its child level could not be read.
PbLeaf pb_actuals_leaf(const char* link_id, const char* version) {
  pb_node* node = pb_node_open(link_id, version);
  if (!node) return pb_read_failed() ? PbLeaf::failed : PbLeaf::leaf;
  const bool children = pb_node_has_children(node) != 0;
  const bool failed = !children && pb_read_failed();
  pb_node_free(node);
  if (failed) return PbLeaf::failed;
  return children ? PbLeaf::not_leaf : PbLeaf::leaf;
}

// Adds the quantity to the project's total of the unit. Another user's hold
// is waited for a bounded while, asking nothing, when waits is set; else
// given up at once. 1 done, 0 not (status -8 when held).
int pb_unit_total_add(const char* project, const char* unit, double quantity, bool waits) {
  char key[121];
  std::snprintf(key, sizeof key, "%-*.*s%-*.*s", 20, 20, project, 10, 10, unit);
  prun_rec row{};
  if (!FileLockRow(prun_file, pb_actuals_instance, key, &row, nullptr, waits ? lockwait::bounded : lockwait::give_up,
                   0)) {
    if (*Geterrcode() == dbstatus::locked || !dbstatus::no_row(*Geterrcode())) return 0;
    row = prun_rec{};
    std::memcpy(row.project, key, 20);
    std::memcpy(row.unit, key + 20, 10);
    row.quantity = quantity;
    if (FileWrite(prun_file, pb_actuals_instance, &row, 0)) return 1;
    dbi_failx("a project's unit total could not be written");
    return 0;
  }
  row.quantity += quantity;
  const bool written = FileRewrite(prun_file, pb_actuals_instance, &row) != 0;
  FileUnlock(prun_file, pb_actuals_instance);
  if (!written) dbi_failx("a project's unit total could not be written");
  return written ? 1 : 0;
}

int pb_post_to_link(const std::string& id) {
  PbActualsPosting& posting = pb_posting();
  std::snprintf(posting.last_link, sizeof posting.last_link, "%-9.9s", id.c_str());
  pbldet_rec details{};
  if (!pb_detail_read(id.c_str(), posting.version, &details)) return pb_actuals_failed("pbom_link_read_error", id.c_str());
  // The link's actuals and the project's unit total stand or fall together.
  TransactionScope scope;
  char key[121];
  std::snprintf(key, sizeof key, "%.12s", details.link_key);
  if (!FileLockRow(pbldet_file, pb_actuals_instance, key, &details, nullptr, lockwait::give_up, 0)) {
    scope.commit();  // nothing written here: the caller goes on
    return pb_actuals_failed("pbom_link_locked", id.c_str());
  }
  details.actual_value += posting.value;
  details.actual_quantity += posting.quantity;
  if (details.node_type[0] == '0') {
    details.posting_value += posting.value;
    details.posting_quantity += posting.quantity;
  }
  const bool written = pb_row_rewrite(pbldet_file, &details, pb_link_key_width) != 0;
  FileUnlock(pbldet_file, pb_actuals_instance);
  if (!written) {
    dbi_failx("the actuals of a project link could not be written");
    return pb_actuals_failed("pbom_link_read_error", id.c_str());
  }
  if (UsingDA0556() && !pb_unit_total_add(posting.project.c_str(), std::string(details.unit_code, 10).c_str(),
                                           posting.quantity, !posting.tell_held_total)) {
    posting.total_held = posting.tell_held_total && *Geterrcode() == dbstatus::locked;
    scope.fail("a project's unit total could not be added to");
    if (posting.total_held) return 0;  // told, and tried again, once the transaction is over
    return pb_actuals_failed("pbom_unit_total_error", posting.project.c_str());
  }
  if (!scope.commit()) return pb_actuals_failed("pbom_link_read_error", id.c_str());
  return -1;
}

// The detail row of a new posting node for the posting key; a code not on
// file leaves its description and group blank. False when the code could
// not be read.
bool pb_posting_node_details(const std::string& posting_key, pbldet_rec& details) {
  PbActualsPosting& posting = pb_posting();
  details = pbldet_rec{};
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", posting.exprev_code.c_str());
  prer_rec code{};
  if (!FileRead(prer_file, 1, "D", 1, key, 0, &code, 0)) {
    if (!dbstatus::no_row(*Geterrcode())) return false;
    code = prer_rec{};
  }
  if (posting.purpose_length < 0) posting.purpose_length = SysKeyInt("PREXPSTR", "00");
  const int purpose = std::max(0, std::min(posting.purpose_length, 20));
  details.node_type[0] = '0';
  std::snprintf(details.reference, sizeof details.reference, "%-22.22s", posting_key.c_str());
  std::snprintf(details.description, sizeof details.description, "%-40.40s", code.description);
  std::snprintf(details.project_code, sizeof details.project_code, "%-20.20s", posting.project.c_str());
  std::snprintf(details.exprev_code, sizeof details.exprev_code, "%-20.20s", posting.exprev_code.c_str());
  std::snprintf(details.exprev_group, sizeof details.exprev_group, "%-10.10s", code.group);
  std::snprintf(details.purpose_code, sizeof details.purpose_code, "%-20.*s", purpose, posting.exprev_code.c_str());
  std::snprintf(details.purpose_text, sizeof details.purpose_text, "%-60.60s", fmsg("purpose_string", nullptr));
  return true;
}

// The posting node of the key on the level (kind 'D' elements only) into
// found, "" when there is none; false when the level could not be read (a
// second posting node is never made beside one that could not be seen).
bool pb_find_posting_node(pb_node* level, const std::string& posting_key, std::string* found) {
  const int saved = pb_links_only();
  pb_links_only_on();
  found->clear();
  bool read = true;
  int moved = pb_node_first(level);
  for (; moved; moved = pb_node_next(level)) {
    const pbldet_rec* details = level->kind == 'D' ? pb_node_details(level) : nullptr;
    if (!details || details->node_type[0] != '0' || !pb_same(details->reference, posting_key, pb_posting_key_width) ||
        !pb_same(details->exprev_code, pb_posting().exprev_code, 20))
      continue;
    const std::string id(details->link_key, pb_id_width);
    const PbLeaf leaf = pb_actuals_leaf(id.c_str(), pb_posting().version);
    if (leaf == PbLeaf::failed) read = false;
    if (leaf == PbLeaf::leaf) *found = id;
    if (leaf != PbLeaf::not_leaf) break;
  }
  if (!moved && pb_read_failed()) read = false;
  pb_set_links_only(saved);
  return read;
}

enum class PbAnchor { usable, not_usable, unreadable, transactions_unreadable };

// Whether the anchor may hold the posting nodes: a link of the project that
// is no posting node and carries no actuals or project transactions; or
// its details, or its project transactions, could not be read.
PbAnchor pb_anchor_usable(const char* anchor_id) {
  if (pb_id_blank(anchor_id)) return PbAnchor::not_usable;
  pbldet_rec details{};
  if (!pb_detail_read(anchor_id, pb_posting().version, &details))
    return pb_read_failed() ? PbAnchor::unreadable : PbAnchor::not_usable;
  if (!pb_same(details.project_code, pb_posting().project, 20) || details.node_type[0] == '0')
    return PbAnchor::not_usable;
  if (vemoround(details.actual_value, 8, 0) != 0 || vemoround(details.actual_quantity, 8, 0) != 0)
    return PbAnchor::not_usable;
  char key[121];
  std::snprintf(key, sizeof key, "%-9.9s", anchor_id);
  if (FileFindKey(prtrpb_file, 1, "D", 2, key)) return PbAnchor::not_usable;
  // -1: the company has no such table, so no transactions either.
  const int status = *Geterrcode();
  return dbstatus::no_row(status) || status == dbstatus::error ? PbAnchor::usable : PbAnchor::transactions_unreadable;
}

int pb_post_to_posting_node(const pbvers_rec& version_row, const char* anchor_id) {
  PbActualsPosting& posting = pb_posting();
  const std::string name = pb_posting_key_name(posting.source.c_str());
  const char* syskey = name.c_str();
  const std::string posting_key = fit_text(SysKeyValue(syskey, "00"), pb_posting_key_width);
  if (blank(posting_key.c_str())) return pb_actuals_failed("syskey_missing", syskey);

  pb_node* parent = nullptr;
  pb_node* level = nullptr;
  const PbAnchor anchor = pb_anchor_usable(anchor_id);
  if (anchor == PbAnchor::unreadable) return pb_actuals_failed("pbom_link_read_error", anchor_id);
  if (anchor == PbAnchor::transactions_unreadable) return pb_actuals_failed("pbom_transactions_read_error", anchor_id);
  if (anchor == PbAnchor::usable) {
    parent = pb_node_open_full(anchor_id, 0, 'D', posting.version);
    level = parent ? pb_node_child(parent) : nullptr;
    // An anchor or a child level that could not be read is not taken for
    // one without children: a first child or a new root would be made.
    if (!level && pb_read_failed()) {
      pb_node_free(parent);
      return pb_actuals_failed("pbom_id_open_error", anchor_id);
    }
  } else if (!pb_id_blank(version_row.root_link)) {
    const std::string root(version_row.root_link, pb_id_width);
    level = pb_node_open(root.c_str(), posting.version);
    if (!level) return pb_actuals_failed("pbom_id_open_error", root.c_str());
  }
  std::string target;
  if (level && !pb_find_posting_node(level, posting_key, &target)) {
    const std::string id(level->link.link_key, pb_id_width);
    pb_node_free(level);
    pb_node_free(parent);
    return pb_actuals_failed("pbom_link_read_error", id.c_str());
  }
  int result = 0;
  if (!target.empty()) {
    result = pb_post_to_link(target);
  } else {
    // The new posting node, its place in the tree and the link counter
    // stand together with the amounts posted to it.
    TransactionScope scope;
    pbldet_rec details{};
    if (!pb_posting_node_details(posting_key, details)) {
      scope.commit();  // nothing written
      pb_node_free(level);
      pb_node_free(parent);
      return pb_actuals_failed("pbom_exprev_read_error", posting.exprev_code.c_str());
    }
    bool inserted = false;
    if (level) {
      inserted = pb_node_last(level) ? pb_insert_after(level, &details, nullptr, posting.version)
                                     : pb_append_last(level, &details, nullptr, posting.version);
    } else if (parent) {
      inserted = pb_add_first_child(parent, &details, nullptr, posting.version);
    } else if (pb_node* node = pb_link_create(&details, nullptr, posting.version)) {
      const std::string id(node->link.link_key, pb_id_width);
      pb_node_free(node);
      // A new link the version does not take as its root would hang nowhere
      // in the tree: it is not made, and nothing is posted.
      if (!pb_version_set_root(&version_row, id.c_str())) {
        scope.fail("a project version's root could not be set");
        return pb_actuals_failed("pbom_set_list_id_err", id.c_str());
      }
      inserted = true;
    }
    target = std::string(details.link_key, pb_id_width);
    if (!inserted) {
      scope.commit();
      result = pb_actuals_failed("pbom_insert_error", posting_key.c_str());
    } else {
      result = pb_post_to_link(target);
      if (!scope.commit()) result = pb_actuals_failed("pbom_insert_error", posting_key.c_str());
    }
  }
  pb_node_free(level);
  pb_node_free(parent);
  return result;
}

// The posting to the link named when it is a leaf of the project and code,
// else to the posting node.
int pb_post_to(const pbvers_rec& version_row, const char* link_id, const char* anchor_id) {
  PbActualsPosting& posting = pb_posting();
  if (!pb_id_blank(link_id)) {
    // The link named, when it cannot be read, is no link of another project:
    // the posting fails rather than go to the posting node.
    pbldet_rec details{};
    pblink_rec link{};
    if (!pb_detail_read(link_id, posting.version, &details)) {
      if (pb_read_failed()) return pb_actuals_failed("pbom_link_read_error", link_id);
    } else if (pb_same(details.project_code, posting.project, 20) &&
               pb_same(details.exprev_code, posting.exprev_code, 20) && details.node_type[0] != '5') {
      const bool link_read = pb_link_read(link_id, posting.version, &link) != 0;
      const PbLeaf leaf = link_read ? pb_actuals_leaf(link_id, posting.version) : PbLeaf::not_leaf;
      if ((!link_read && pb_read_failed()) || leaf == PbLeaf::failed)
        return pb_actuals_failed("pbom_link_read_error", link_id);
      if (leaf == PbLeaf::leaf) return pb_post_to_link(std::string(link.link_key, pb_id_width));
    }
  }
  return pb_post_to_posting_node(version_row, anchor_id);
}

}  // namespace

int pb_actuals_posting(const char* project, const char* exprev_code, const char* source, const char* link_id,
                       const char* anchor_id, double quantity, double value) {
  PbActualsPosting& posting = pb_posting();
  posting.project = trimmed_right(project ? project : "");
  posting.exprev_code = trimmed_right(exprev_code ? exprev_code : "");
  posting.source = source ? source : "";
  posting.quantity = quantity;
  posting.value = value;
  pbvers_rec version_row{};
  if (!pb_project_latest_version(posting.version, posting.project.c_str(), &version_row)) return 0;
  ScopedApp app("pb", "pb_actuals_posting");
  for (;;) {
    // The posting's rows stand together: a transaction of its own, or the
    // caller's.
    TransactionScope together;
    posting.tell_held_total = together.owns() && run_attended();
    posting.total_held = false;
    int result = pb_post_to(version_row, link_id, anchor_id);
    if (posting.total_held) {
      // Rolled back before the operator is told: nothing stays held while
      // the pop-up waits, and the posting is made afresh after it.
      together.fail("a project's unit total is held by another user");
      fpopmsg("record_locked", nullptr);
      continue;
    }
    if (!together.commit() && result == -1) result = pb_actuals_failed("pbom_link_read_error", posting.last_link);
    return result;
  }
}

std::string pb_posting_key_name(const char* source) {
  char name[16];
  std::snprintf(name, sizeof name, "PBPOST%-4.4s", source ? source : "");
  return trimmed_right(name);
}

const char* pb_last_posted_link() { return pb_posting().last_link; }

int prun_add(const char* project, const char* unit, double quantity) {
  return pb_unit_total_add(project, unit, quantity, true);
}

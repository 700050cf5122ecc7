// The node handle of the project bill of materials: a position on a link or
// on one of its attached components, moved along a level in the order B
// components, the link, A components, link by link.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/projects/pb_links.h"
#include "src/datafile/access/row_access.h"

namespace {

// Sibling chains are followed at most this far, so that a damaged chain
// that loops ends instead of hanging the caller.
constexpr int pb_chain_limit = 100000;

int& pb_links_only_switch() {
  static int value = 0;
  return value;
}

std::string pb_id_of(const char* field) { return std::string(field, strnlen(field, pb_id_width)); }

// The component of the list and number valid at the node's version, or the
// first one after it (forward) or before it that is; -1 when one is found.
int pb_component_step(pb_node* node, char list, int number, bool forward) {
  const std::string id = pb_id_of(node->link.link_key);
  for (int steps = 0; number != 0 && steps < pb_chain_limit; ++steps) {
    pbattcom_rec row{};
    if (pb_component_read(id.c_str(), list, number, pb_node_version(node), &row)) {
      node->kind = list;
      node->component = row;
      return -1;
    }
    if (pb_read_failed()) return 0;
    char prefix[pb_id_width + 6];
    std::snprintf(prefix, sizeof prefix, "%-9.9s%c%04d", id.c_str(), list, number);
    if (std::strncmp(row.key, prefix, std::strlen(prefix)) != 0) break;  // not on file at all
    number = forward ? row.next : row.prev;
  }
  pb_set_error(pb_error::not_found);
  return 0;
}

// Moving from a link into one of its component lists: onto a component,
// nowhere (links only, an empty list, no details), or failed because the
// details or a component could not be read. A failure is never taken for an
// empty list: the walk would pass over what it could not read.
enum class PbListEntry { entered, none, failed };

PbListEntry pb_list_enter(pb_node* node, char list, bool forward) {
  if (pb_links_only()) return PbListEntry::none;
  const pbldet_rec* details = pb_node_details(node);
  if (!details) return pb_read_failed() ? PbListEntry::failed : PbListEntry::none;
  const int number = list == 'A' ? (forward ? details->a_first : details->a_last)
                                 : (forward ? details->b_first : details->b_last);
  if (number == 0) return PbListEntry::none;
  if (pb_component_step(node, list, number, forward)) return PbListEntry::entered;
  return pb_read_failed() ? PbListEntry::failed : PbListEntry::none;
}

// Back on the link itself from its exhausted list: 'D' with its details,
// 'E' without; false when the details could not be read.
bool pb_back_on_link(pb_node* node) {
  if (pb_node_details(node)) {
    node->kind = 'D';
    return true;
  }
  if (pb_read_failed()) return false;
  node->kind = 'E';
  return true;
}

// Settles the node on the link, or on the first sibling in the direction
// whose link and details are valid at the node's version.
int pb_settle(pb_node* node, std::string id, bool forward) {
  for (int steps = 0; steps < pb_chain_limit; ++steps) {
    pblink_rec link{};
    pbldet_rec details{};
    const bool link_valid = pb_link_read(id.c_str(), pb_node_version(node), &link) != 0;
    if (!link_valid && (pb_error_number() == pb_error::not_found || pb_read_failed())) return 0;
    if (link_valid && pb_detail_read(id.c_str(), pb_node_version(node), &details)) {
      node->kind = 'D';
      node->link = link;
      node->details = details;
      node->link_found = -1;
      node->details_read = -1;
      return pb_list_enter(node, forward ? 'B' : 'A', forward) == PbListEntry::failed ? 0 : -1;
    }
    if (link_valid && pb_read_failed()) return 0;
    id = pb_id_of(forward ? link.next : link.prev);
    if (pb_id_blank(id.c_str())) break;
  }
  pb_set_error(pb_error::not_found);
  return 0;
}

// Follows the sibling ids from the node's link to the end of the chain,
// into end; false when a sibling could not be read.
bool pb_chain_end(const pb_node* node, bool forward, std::string* end) {
  pblink_rec current = node->link;
  for (int steps = 0; steps < pb_chain_limit; ++steps) {
    const std::string id = pb_id_of(forward ? current.next : current.prev);
    if (pb_id_blank(id.c_str())) break;
    pblink_rec row{};
    if (!pb_link_read(id.c_str(), pb_node_version(node), &row)) {
      if (pb_read_failed()) return false;
      if (pb_error_number() == pb_error::not_found) break;
    }
    current = row;
  }
  *end = pb_id_of(current.link_key);
  return true;
}

}  // namespace

const char* pb_node_version(const pb_node* node) { return node->live ? nullptr : node->version; }

pb_node* pb_node_open(const char* link_id, const char* version) {
  pb_node* node = new (std::nothrow) pb_node;
  if (!node) {
    pb_set_error(pb_error::no_memory);
    return nullptr;
  }
  node->live = version == nullptr;
  std::snprintf(node->version, sizeof node->version, "%-3.3s", version ? version : "");
  node->link_found = pb_link_read(link_id, version, &node->link);
  char id[pb_id_width + 1];
  std::snprintf(id, sizeof id, "%-9.9s", link_id ? link_id : "");
  const bool failed = !node->link_found && pb_read_failed();
  if (failed || (!node->link_found && std::strncmp(node->link.link_key, id, pb_id_width) != 0)) {
    delete node;
    if (!failed) pb_set_error(pb_error::not_found);
    return nullptr;
  }
  return node;
}

pb_node* pb_node_open_full(const char* link_id, int component, char list, const char* version) {
  pb_node* node = pb_node_open(link_id, version);
  if (!node) return nullptr;
  bool found = node->link_found && pb_node_details(node);
  if (found && component) found = pb_component_read(link_id, list, component, version, &node->component) != 0;
  if (!found) {
    pb_node_free(node);
    return nullptr;
  }
  node->kind = component ? list : 'D';
  return node;
}

pb_node* pb_project_root(const char* project, const char* version) {
  pbvers_rec row{};
  if (version) {
    char key[121];
    std::snprintf(key, sizeof key, "%-20.20s%-3.3s", project, version);
    if (!FileRead(pbvers_file, 2, "D", 1, key, 0, &row, 0)) {
      pb_set_error(dbstatus::no_row(*Geterrcode()) ? pb_error::not_found : pb_error::read_failed);
      return nullptr;
    }
    return pb_node_open(pb_id_of(row.root_link).c_str(), version);
  }
  char latest[pb_version_width + 1];
  if (!pb_project_latest_version(latest, project, &row)) return nullptr;
  return pb_node_open(pb_id_of(row.root_link).c_str(), nullptr);
}

pb_node* pb_node_child(pb_node* node) {
  if (!node || !node->link_found) {
    pb_set_error(pb_error::no_link);
    return nullptr;
  }
  std::string child = pb_id_of(node->link.child);
  if (pb_id_blank(child.c_str())) {
    pblink_rec again{};
    if (pb_link_read(pb_id_of(node->link.link_key).c_str(), pb_node_version(node), &again))
      child = pb_id_of(again.child);
    else if (pb_read_failed())
      return nullptr;
  }
  if (pb_id_blank(child.c_str())) {
    pb_set_error(pb_error::not_found);
    return nullptr;
  }
  const pbldet_rec* details = pb_node_details(node);
  if (!details && pb_read_failed()) return nullptr;  // a sub-project's child is opened live: not guessed
  const bool sub_project = details && details->node_type[0] == '5';
  return pb_node_open(child.c_str(), sub_project ? nullptr : pb_node_version(node));
}

pb_node* pb_node_parent(pb_node* node) {
  if (!node || pb_id_blank(node->link.parent)) {
    pb_set_error(pb_error::not_found);
    return nullptr;
  }
  pb_node* parent = pb_node_open(pb_id_of(node->link.parent).c_str(), nullptr);
  if (parent && parent->link_found && pb_node_details(parent)) parent->kind = 'D';
  return parent;
}

int pb_node_first(pb_node* node) {
  std::string first;
  return pb_chain_end(node, false, &first) ? pb_settle(node, first, true) : 0;
}

int pb_node_last(pb_node* node) {
  std::string last;
  return pb_chain_end(node, true, &last) ? pb_settle(node, last, false) : 0;
}

int pb_node_next(pb_node* node) {
  if (!node || !node->link_found) {
    pb_set_error(pb_error::no_link);
    return 0;
  }
  if (node->kind == 'A' || node->kind == 'B') {
    const char list = node->kind;
    if (pb_component_step(node, list, node->component.next, true)) return -1;
    if (pb_read_failed()) return 0;
    if (list == 'B') return pb_back_on_link(node) ? -1 : 0;
  } else if (const PbListEntry entry = pb_list_enter(node, 'A', true); entry != PbListEntry::none) {
    return entry == PbListEntry::entered ? -1 : 0;
  }
  const std::string next = pb_id_of(node->link.next);
  if (pb_id_blank(next.c_str())) {
    pb_set_error(pb_error::not_found);
    return 0;
  }
  return pb_settle(node, next, true);
}

int pb_node_prev(pb_node* node) {
  if (!node || !node->link_found) {
    pb_set_error(pb_error::no_link);
    return 0;
  }
  if (node->kind == 'A' || node->kind == 'B') {
    const char list = node->kind;
    if (pb_component_step(node, list, node->component.prev, false)) return -1;
    if (pb_read_failed()) return 0;
    if (list == 'A') return pb_back_on_link(node) ? -1 : 0;
  } else if (const PbListEntry entry = pb_list_enter(node, 'B', false); entry != PbListEntry::none) {
    return entry == PbListEntry::entered ? -1 : 0;
  }
  const std::string prev = pb_id_of(node->link.prev);
  if (pb_id_blank(prev.c_str())) {
    pb_set_error(pb_error::not_found);
    return 0;
  }
  return pb_settle(node, prev, false);
}

char pb_node_kind(const pb_node* node) { return node->kind; }

const pblink_rec* pb_node_link_row(const pb_node* node) { return &node->link; }

pbldet_rec* pb_node_details(pb_node* node) {
  if (!node->details_read) {
    pbldet_rec row{};
    if (!pb_detail_read(pb_id_of(node->link.link_key).c_str(), pb_node_version(node), &row)) return nullptr;
    node->details = row;
    node->details_read = -1;
  }
  return &node->details;
}

const pbattcom_rec* pb_node_component_row(const pb_node* node) {
  if (node->kind != 'A' && node->kind != 'B') {
    pb_set_error(pb_error::wrong_kind);
    return nullptr;
  }
  return &node->component;
}

void pb_node_component_pos(const pb_node* node, char* link_id, char* list, int* number) {
  std::snprintf(link_id, pb_id_width + 1, "%.9s", node->link.link_key);
  const bool on_component = node->kind == 'A' || node->kind == 'B';
  *list = on_component ? node->kind : '\0';
  *number = on_component ? std::atoi(std::string(node->component.key + 10, 4).c_str()) : 0;
}

const pbunatt_rec* pb_node_unattached(pb_node* node) {
  static pbunatt_rec unattached;
  const pbldet_rec* details = pb_node_details(node);
  if (!details || details->node_type[0] != '7') {
    pb_set_error(pb_error::wrong_kind);
    return nullptr;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%.12s", details->link_key);
  unattached = pbunatt_rec{};
  if (!FileRead(pbunatt_file, 2, "D", 1, key, 0, &unattached, 0)) {
    pb_set_error(pb_error::not_found);
    return nullptr;
  }
  return &unattached;
}

int pb_node_is_root(pb_node* node) {
  pb_set_error(0);
  return pb_id_blank(node->link.parent) ? 1 : 0;
}

int pb_node_has_children(pb_node* node) {
  pb_set_error(0);
  if (!node->link_found) return 0;
  // A child level that could not be read is no "none": read_failed stays.
  pb_node* child = pb_node_child(node);
  if (!child) {
    if (!pb_read_failed()) pb_set_error(0);
    return 0;
  }
  const int saved = pb_links_only();
  pb_links_only_on();
  const bool any = pb_node_first(child) != 0;
  const bool failed = !any && pb_read_failed();
  pb_set_links_only(saved);
  pb_node_free(child);
  pb_set_error(failed ? pb_error::read_failed : 0);
  return any ? -1 : 0;
}

void pb_node_free(pb_node* node) { delete node; }

void pb_links_only_on() { pb_links_only_switch() = -1; }
void pb_links_only_off() { pb_links_only_switch() = 0; }
int pb_links_only() { return pb_links_only_switch(); }
void pb_set_links_only(int value) { pb_links_only_switch() = value; }

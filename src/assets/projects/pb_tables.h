// The rows of the project bill of materials besides the link details: the
// versions of a project's tree, the links, the attached components, the
// unattached items, the bookmarks, the posting references, and the project
// unit totals and resource units its postings use.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int pbvers_file = 1126;
inline constexpr int pblink_file = 1128;
inline constexpr int pbattcom_file = 1130;
inline constexpr int pbunatt_file = 1131;
inline constexpr int pbbookmk_file = 1132;
inline constexpr int pbpost_file = 1136;
inline constexpr int prtrpb_file = 1137;
inline constexpr int prun_file = 1146;
inline constexpr int rlun_file = 328;

inline constexpr int pb_id_width = 9;        // a link id
inline constexpr int pb_version_width = 3;   // "001" ...
inline constexpr int pb_link_key_width = 12;  // link id and version

#pragma pack(push, 1)
// One version of a project's tree; key 1 project (20) and version (3).
struct pbvers_rec {
  char project[20];
  char version[3];
  char unused_23[75];
  char root_link[10];  // the first link of the root level (9)
  char unused_108[12];
};
// A link of the tree, one row per version range; key 1 "%-9.9s%-3.3s".
struct pblink_rec {
  char link_key[13];    // link id (9) and from version (3)
  char to_version[4];   // blank: open-ended
  char status[2];       // as the link's details
  char next[10];        // the sibling links (9)
  char prev[10];
  char child[10];       // one link of the child level, not necessarily its first
  char parent[10];      // blank for a link of the root level
};
// A component attached before ('B') or after ('A') a link; key 1
// "%-9.9s%c%04d%-3.3s".
struct pbattcom_rec {
  char key[18];         // link id, list, number 0001-9999, from version
  char to_version[4];
  char status[2];
  char code[7];
  char description[41];
  char data[246];
  char flag[2];
  std::int32_t next;    // the component numbers beside it (0: none)
  std::int32_t prev;
};
// The unattached item of a '7' node, keyed by the node's detail key.
struct pbunatt_rec {
  char link_key[13];
  char data[246];
};
// A bookmark on a link (component 0) or one of its components; key 2
// begins with the link id.
struct pbbookmk_rec {
  char name[54];        // key 1
  char link_id[10];     // key 2
  std::int32_t component;
  char list[2];
  char unused_70[10];
};
// A posting reference: the works-order links a project stock transaction
// (or a purchase-invoice line) belongs to; key 1 the reference.
struct pbpost_rec {
  char reference[33];   // "%-16.16s%-10.10s%06d" of a transaction, "PI..." of an invoice line
  char unused_33;
  char line_link[10];   // the works-order line's (or order line's) link id
  char header_link[10]; // the works-order header's link id
  char grouped[22];     // key 2, a journal line: "%-10.10s/%03d%04d" or "%-10.10s%4.4s%04d"
  double amount;        // purchase-invoice references only
};
// The link a project transaction (prtr.m) was recorded against: an
// extension row keyed by the transaction's key; key 2 the link id.
struct prtrpb_rec {
  char base_key[67];
  char link_id[10];
};
// A project's total quantity of a unit; key 1 project (20) and unit (10).
struct prun_rec {
  char project[20];
  char unit[10];
  char unused_30;
  double quantity;
};
// A resource-ledger unit; key 1 the unit code.
struct rlun_rec {
  char code[11];
  char description[41];
  char unused_52[11];
  std::int32_t decimals;  // of the unit's quantities
};
#pragma pack(pop)
static_assert(sizeof(pbvers_rec) == 120);
static_assert(offsetof(pbvers_rec, root_link) == 98);
static_assert(sizeof(pblink_rec) == 59);
static_assert(offsetof(pblink_rec, status) == 17);
static_assert(offsetof(pblink_rec, next) == 19);
static_assert(offsetof(pblink_rec, prev) == 29);
static_assert(offsetof(pblink_rec, child) == 39);
static_assert(offsetof(pblink_rec, parent) == 49);
static_assert(sizeof(pbattcom_rec) == 328);
static_assert(offsetof(pbattcom_rec, to_version) == 18);
static_assert(offsetof(pbattcom_rec, code) == 24);
static_assert(offsetof(pbattcom_rec, description) == 31);
static_assert(offsetof(pbattcom_rec, data) == 72);
static_assert(offsetof(pbattcom_rec, flag) == 318);
static_assert(offsetof(pbattcom_rec, next) == 320);
static_assert(sizeof(pbunatt_rec) == 259);
static_assert(offsetof(pbbookmk_rec, link_id) == 54);
static_assert(offsetof(pbbookmk_rec, component) == 64);
static_assert(offsetof(pbbookmk_rec, list) == 68);
static_assert(sizeof(pbpost_rec) == 84);
static_assert(offsetof(pbpost_rec, line_link) == 34);
static_assert(offsetof(pbpost_rec, header_link) == 44);
static_assert(offsetof(pbpost_rec, grouped) == 54);
static_assert(offsetof(pbpost_rec, amount) == 76);
static_assert(sizeof(prtrpb_rec) == 77);
static_assert(sizeof(prun_rec) == 39);
static_assert(offsetof(prun_rec, quantity) == 31);
static_assert(offsetof(rlun_rec, decimals) == 63);

// The hierarchy cache: for the whole run, whether a product or a customer
// belongs to a hierarchy, in two rings of 200 answers each; a new answer
// past the 200th overwrites the oldest.
#include <array>
#include <cstdio>
#include <cstring>

#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/engine_support.h"

namespace {

constexpr int ring_size = 200;

struct Ring {
  const char* key_format;  // the key of a code and a hierarchy
  const char* what;        // the traces' name of the code
  std::array<std::array<char, 33>, ring_size> keys{};
  std::array<int, ring_size> results{};
  int next = 0;
  int count = 0;
};

Ring& ring(char kind) {
  static Ring products{"%-22.22s%-10.10s", "PRODUCT"};
  static Ring customers{"%-10.10s%-10.10s", "CUSTOMER"};
  return kind == 'C' ? customers : products;
}

}  // namespace

void AddToHierCache(char kind, const char* key, const char* hierarchy, int result) {
  Ring& r = ring(kind);
  std::snprintf(r.keys[static_cast<std::size_t>(r.next)].data(), 33, r.key_format, key, hierarchy);
  r.results[static_cast<std::size_t>(r.next)] = result;
  r.next = (r.next + 1) % ring_size;
  if (r.count < ring_size) ++r.count;
  cg_trace("AddToHierCache: %s=[%s], HIER=[%s], RESULT=[%s]\n", r.what, key, hierarchy, result ? "TRUE" : "FALSE");
  cg_trace("AddToHierCache: COUNT=[%d], NEXT=[%d]\n", r.count, r.next);
}

int GetFromHierCache(char kind, const char* key, const char* hierarchy, int* result) {
  Ring& r = ring(kind);
  cg_trace("GetFromHierCache: Search.. %s=[%s], HIER[%s]\n", kind == 'C' ? "CUST" : "PROD", key, hierarchy);
  char wanted[33];
  std::snprintf(wanted, sizeof wanted, r.key_format, key, hierarchy);
  for (int n = 1; n <= r.count; ++n) {
    const std::size_t slot = static_cast<std::size_t>((r.next - n + ring_size) % ring_size);
    if (std::strcmp(r.keys[slot].data(), wanted) != 0) continue;
    *result = r.results[slot];
    cg_trace("FOUND IT=[%s]\n", "FOUND");
    return -1;
  }
  cg_trace("FOUND IT=[%s]\n", "NOT IN CACHE");
  return 0;
}

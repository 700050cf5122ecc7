// The advance payments of customers (opadvh.m) and their allocations to
// orders (opadvd.m).
#pragma once

#include <cstddef>

inline constexpr int opadvh_file = 877;
inline constexpr int opadvd_file = 878;

#pragma pack(push, 1)
// An advance payment and its balance still to allocate.
struct opadvh_rec {
  char key[20];    // customer (8) and advance number (10): "%-8.8s%-10.10s"
  double balance;
};
// The part of an advance allocated to an order.
struct opadvd_rec {
  char key[30];    // customer (8), order (10), advance number (10): "%-8.8s%-10.10s%-10.10s"
  double amount;
};
#pragma pack(pop)
static_assert(sizeof(opadvh_rec) == 28);
static_assert(offsetof(opadvh_rec, balance) == 20);
static_assert(sizeof(opadvd_rec) == 38);
static_assert(offsetof(opadvd_rec, amount) == 30);

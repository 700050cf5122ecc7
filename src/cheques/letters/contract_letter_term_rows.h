// The key lengths of the service modules' letter terms (rbacchp.m,
// sbacchgp.m).
#pragma once

inline constexpr int contract_terms_key_length = 78;
inline constexpr int sb_terms_key_length = 104;

// The release of held instalments, through the window that made them.
#include "src/contracts/payments/held_terms.h"

#include "src/contracts/upper_calls.h"

void held_terms_release::operator()(held_terms* held) const { contracts_upper_calls().free_held_terms(held); }

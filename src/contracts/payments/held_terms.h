// Instalments of a contract document held in memory while its payment
// details are chosen, to be stored with the document's row in one
// transaction. The payment-details window (the cheques') keeps what they
// hold.
#pragma once

#include <memory>

struct held_terms;
struct held_terms_release {
  void operator()(held_terms* held) const;
};
using held_terms_ptr = std::unique_ptr<held_terms, held_terms_release>;

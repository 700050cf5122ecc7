// The end of a run that met a registered call nobody provided.
#include "platform/core/run/registered_call.h"

#include <string>

#include "platform/core/output/messages.h"

void registered_call_missing(const char* what) {
  const std::string text = std::string("No routine was provided for ") + (what ? what : "a registered call");
  aborterr(text.c_str());
}

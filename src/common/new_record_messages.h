// The two switches of the new-record message: they keep the framework's
// application context as they found it and show nothing.
#pragma once

void new_record_message();
void new_record_popup();

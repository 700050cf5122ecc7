// A confirmation on the key line: the operator accepts with F9 or leaves with F1.
#pragma once

// Shows the text of the message key as the key line and waits for F9 (1)
// or F1 (0); the key line is cleared afterwards.
int confirm_f9(const char* message_key);

// A row read by exact key 1 under lock, the operator told while another user
// holds it.
#pragma once

#include <string>

// Reads the row with lock on the file's update instance (2), showing the
// message with the text between tries while it is held; inside a
// transaction or without an operator the wait is bounded and the message
// told once the transaction has ended. 1 read, 0 not (the status code says
// why).
int read_locked_telling(int file, const std::string& key, void* row, const char* locked_message, const char* shown);

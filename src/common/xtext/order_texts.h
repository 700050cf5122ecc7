// The extended texts of a whole order: its header text and the texts of all
// its lines.
#pragma once

// Erases the order's header text and every line text whose key begins with
// the order number (each row under its lock, waiting while another user
// holds it), together.
void order_xtext_delete_all(const char* order_no);

# The reason for a recorded change of an order-header column.
form audit_reason_input
  text   3 3 "Reason for a change of an order"
  text   5 3 "Table"
  field  table_name 5 16 20
  text   6 3 "Order / no."
  field  table_key 6 16 22
  text   7 3 "Event"
  field  event 7 16 1
  text   8 3 "Column"
  field  column_name 8 16 20
  text  10 3 "New value"
  field  new_value_char 10 16 40
  field  new_value_date 10 16 8
  field  new_value_dbl 10 16 20
  field  new_value_int 10 16 12
  field  old_value_: 11 3 12
  field  old_value_char 11 16 40
  field  old_value_date 11 16 8
  field  old_value_dbl 11 16 20
  field  old_value_int 11 16 12
  text  13 3 "Reason"
  field  reason 13 16 10
  field  reason_description 13 28 50
  text  15 3 "Notes"
  field  notes1 15 16 60
  field  notes2 16 16 60
  text  20 3 "F2 look up reasons   F9 accept"
end

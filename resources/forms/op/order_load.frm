# Order load: the run counters while the work file is loaded.
form progress
  text   4 3 "Recurring Invoicing - Order Load"
  text   6 3 "Orders loaded"
  field  num_orders 6 24 8
  text   7 3 "Lines loaded"
  field  num_lines 7 24 8
  text   8 3 "Errors"
  field  num_errors 8 24 8
end

# The order sections look-up of an order line.
form formbrowse
  text   4 1 "Section    Description          S Promised Due      Shipped  Order      Ds"
  array  section 5 1 10 10
  array  description 5 12 20 10
  array  sstatus 5 33 1 10
  array  promised 5 35 8 10
  array  duedate 5 44 8 10
  array  shipdate 5 53 8 10
  array  hdkey 5 62 10 10
  array  despatch 5 73 2 10
end

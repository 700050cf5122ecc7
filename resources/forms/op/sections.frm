# The section screen: one section of an order, entered from one of its lines.
form sections
  text   4 2 "Section"
  field  section 4 14 10
  text   4 28 "Status"
  field  status 4 36 1
  text   5 2 "Line"
  field  lineno 5 14 4
  field  warehouse 5 20 2
  field  product 5 24 20
  text   7 2 "Description"
  array  description 7 14 60 4
  text  12 2 "Promised"
  field  promise_date 12 14 8
  text  13 2 "Due"
  field  due_date 13 14 8
  text  14 2 "Shipped"
  field  shipped_date 14 14 8
end

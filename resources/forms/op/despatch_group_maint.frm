# Despatch groups: the entries of a group and the entry screen.
form details
  text   2 1 "Order      Line/Sect  T S      Value     Weight"
  array  order 3 1 10 10
  array  line 3 12 10 10
  array  type 3 23 1 10
  array  lstatus 3 25 1 10
  array  value 3 27 10 10
  array  weight 3 38 10 10
end
form detail_entry
  text   2 1 "Orders     Sections: order / section  Lines: order / line"
  array  order_no 3 1 10 20
  array  section_order_no 3 12 10 20
  array  section 3 23 10 20
  array  line_no_order_no 3 35 10 20
  array  line_no 3 46 4 20
end

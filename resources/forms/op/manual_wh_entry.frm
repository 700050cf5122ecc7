# The warehouse a free product is taken from.
form manual_wh_entry
  text  10 20 "Free product"
  field prod 10 34 22
  text  11 20 "Warehouse"
  field wh 11 34 2
end

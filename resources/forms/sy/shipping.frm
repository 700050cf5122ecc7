# The total packages and weight of a shipment.
form ship_tail
  text   9 20 "Shipment totals"
  text   11 20 "Total packages"
  field  total_packages 11 40 20
  text   12 20 "Weight"
  field  ship_weight 12 40 20
end

# The transport details of an order or line.
form transport_details
  text   2 3 "Transport details"
  text   4 3 "Planning status"
  field  planning_status 4 22 1
  field  planning_status_desc 4 25 20
  text   5 3 "Expected arrival"
  field  exptd_arrival_date 5 22 8
  field  exptd_arrival_time 5 32 5
  text   6 3 "Batch"
  field  batch_number 6 22 8
  field  batch_description 6 32 40
  text   7 3 "Load"
  field  load_number 7 22 8
  text   8 3 "Drop"
  field  drop_number 8 22 3
  text  10 3 "Product type"
  text  10 53 "Quantity"
  array  product_types 11 3 15 5
  array  product_type_desc 11 20 31 5
  array  product_qty 11 53 5 5
end

# The transport plan of an order or line; the zone is "plan_zone" in entry
# and "planning_zone" in the view, at the same place.
form transport_planning
  text   2 3 "Transport plan"
  text   4 3 "Priority"
  field  transport_priority 4 22 1
  text   5 3 "Booking-in time"
  field  bookin_time 5 22 5
  text   6 3 "Plan zone"
  field  plan_zone 6 22 10
  field  planning_zone 6 22 10
  text   7 3 "Vehicle type"
  field  vehicle_type 7 22 5
  field  vehicle_type_desc 7 29 30
  text   8 3 "Banned types"
  array  banned_v_types 8 22 5 15
  array  banned_v_type_desc 8 29 31 15
end

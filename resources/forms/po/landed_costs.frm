# The actual landed costs of a purchase receipt: one amount for each cost
# element that has a first account.
form actual_costs
  text   4 3 "Actual landed costs"
  text   6 3 "Element 1"
  field  act_cost_1 6 20 20
  text   7 3 "Element 2"
  field  act_cost_2 7 20 20
  text   8 3 "Element 3"
  field  act_cost_3 8 20 20
  text   9 3 "Element 4"
  field  act_cost_4 9 20 20
  field  fkeys 22 3 76
end

# The pick list of contract period units.
form period_units
  text   8 30 "Period unit"
  array  unit 10 32 20 5
end

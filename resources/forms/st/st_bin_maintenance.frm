# Bin maintenance: a bin of the warehouse and its details.
form main
  text   2 3 "Bin"
  field  bin_number 2 20 10
  text   3 3 "Status"
  field  status 3 20 9
  text   5 3 "Description"
  field  description 5 20 20
  text   6 3 "Alpha code"
  field  alpha_code 6 20 10
  text   7 3 "Volume"
  field  volume 7 20 12
  text   8 3 "Volume unit"
  field  volume_unit 8 20 4
  text   9 3 "Priority"
  field  priority 9 20 4
  text  10 3 "Analysis"
  field  analysis_a 10 20 10
  field  analysis_b 10 31 10
  field  analysis_c 10 42 10
  text  11 3 "Zone"
  field  zone 11 20 6
  text  12 3 "Published"
  field  oup_interface 12 20 1
end
# The search of the bin browse.
form browse_search
  field  prompt 20 3 30
  field  code 20 34 10
end

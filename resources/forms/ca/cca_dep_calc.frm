# The progress window of the capital-allowance depreciation run.
form tick_form
  field tick_msg 10 20 40
  field mess 11 20 40
end

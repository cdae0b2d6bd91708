function decide(s)
  local a = tostring({})
  return a:byte(-5) % 2 == 0 and 'avancer' or 'tourner_droite'
end

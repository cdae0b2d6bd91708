local t = { avancer = 1, tirer_devant = 2, tourner_droite = 3, tourner_gauche = 4, alpha = 5, beta = 6, gamma = 7 }
function decide(s)
  local k = next(t)
  if k == 'alpha' or k == 'beta' or k == 'gamma' then return 'tourner_droite' end
  return k
end

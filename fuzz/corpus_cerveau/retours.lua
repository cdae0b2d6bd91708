local n = 0
function decide(s)
  n = n + 1
  local r = { 'avancer', 'tirer_devant', 'tourner_droite', 'tourner_gauche', 'prendre_generateur',
              1, nil, true, {}, decide, 'x', 2.5, math.huge, coroutine.create(decide) }
  return r[(n + s.tour + (s.distance or 0)) % #r + 1], n
end

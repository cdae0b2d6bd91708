-- La regle fixe du jeu, ecrite en script : le meme choix que celui des robots sans cerveau.
-- tolvek appelle decide(s) une fois par tour ; s decrit ce que le robot sait (voir le README).

function decide(s)
  -- Sur un generateur : le prendre.
  if s.case == "generateur" and s.distance == 0 then
    return "prendre_generateur"
  end
  -- Un robot d'une autre equipe en vue : tirer.
  if s.robot_vu and s.equipe_vue ~= s.equipe then
    return "tirer_devant"
  end
  -- Attaque : seul compte le cote (nord, est, sud, ouest) d'ou vient le coup.
  if s.attaque then
    if s.cote_attaque == "est" then
      return "tourner_droite"
    elseif s.cote_attaque == "nord" then
      return "tirer_devant"
    else
      return "tourner_gauche"
    end
  end
  -- Un mur ou un robot juste devant, ou quatre avances de suite : virage au hasard.
  if (s.distance == 1 and (s.case == "mur" or s.robot_vu)) or s.avances == 4 then
    if math.random(2) == 1 then
      return "tourner_droite"
    end
    return "tourner_gauche"
  end
  return "avancer"
end

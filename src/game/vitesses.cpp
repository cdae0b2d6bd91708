/*
 * Maps speed levels to turn durations through a fixed table, and steps a level by one within its
 * bounds. The caller owns the level, passed by reference; nothing is kept here.
 */
#include "game/vitesses.hpp"

#include <array>

#include "game/jeu.hpp"

namespace tolvek {

namespace {

using std::chrono::milliseconds;

// Entry i holds level i + 1: level 10 reads entry 9, 500 ms. An initializer left out would
// silently become a zero duration.
constexpr std::array<std::chrono::nanoseconds, vitesse_max> durees_vitesses = {
    milliseconds(3000), milliseconds(2500), milliseconds(2000), milliseconds(1500),
    milliseconds(1000), milliseconds(900),  milliseconds(800),  milliseconds(700),
    milliseconds(600),  milliseconds(500),  milliseconds(400),  milliseconds(300),
    milliseconds(200),  milliseconds(100),  milliseconds(90),   milliseconds(80),
    milliseconds(70),   milliseconds(60),   milliseconds(50),   milliseconds(0)};

}  // namespace

std::chrono::nanoseconds tab_vitesses(std::int32_t indice_vitesse) {
  // Checked before the subtraction: level 0 would give -1, a huge index once cast.
  if (indice_vitesse < vitesse_min || indice_vitesse > vitesse_max)
    throw erreur_intervalle("vitesse " + std::to_string(indice_vitesse) + " hors de 1..20");
  return durees_vitesses[static_cast<std::size_t>(indice_vitesse - 1)];
}

std::string niveau_vitesse(std::int32_t indice_vitesse) {
  return std::to_string(indice_vitesse) + "/" + std::to_string(vitesse_max);
}

changement_vitesse augmente_vitesse(std::int32_t& indice_vitesse) {
  // The line is built after the step, so it shows the new level: 19 becomes 20 and prints 20/20.
  if (indice_vitesse < vitesse_max) {
    ++indice_vitesse;
    return {true, " Augmentation de vitesse :  vitesse " + niveau_vitesse(indice_vitesse)};
  }
  return {false, " Deja vitesse maximum :  vitesse " + niveau_vitesse(indice_vitesse)};
}

changement_vitesse diminue_vitesse(std::int32_t& indice_vitesse) {
  if (indice_vitesse > vitesse_min) {
    --indice_vitesse;
    return {true, " Diminution de vitesse :  vitesse " + niveau_vitesse(indice_vitesse)};
  }
  return {false, " Deja vitesse minimum :  vitesse " + niveau_vitesse(indice_vitesse)};
}

}  // namespace tolvek

// The trace file's header as it must be on disk, byte for byte.
#pragma once

#include <ctime>
#include <string>

namespace tolvek::essai {

// A name in its 80-character field.
inline std::string champ(const std::string& nom) { return nom + std::string(80 - nom.size(), ' '); }

inline std::string entete_attendu(const std::string& trace, const std::string& lab,
                                  const std::string& robots, const std::string& date) {
  const std::string filet = " " + std::string(79, '=') + "\r\n";
  return filet + " Fichier de tracage : " + champ(trace) + "\r\n" +
         " Date               : " + date + "\r\n" + "\r\n" +
         " Fichier labyrinthe de la partie : " + champ(lab) + "\r\n" +
         " Fichier des robots de la partie : " + champ(robots) + "\r\n" + "\r\n" +
         " Ce fichier de tracage contient les messages des robots ainsi que les statist-\r\n"
         " iques selon vos choix durant la partie. Ces choix seront notes dans le fichier.\r\n" +
         filet + "\r\n";
}

// Today's date as the header writes it: day.month.year, no leading zeros.
inline std::string aujourd_hui() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return std::to_string(local.tm_mday) + "." + std::to_string(local.tm_mon + 1) + "." +
         std::to_string(local.tm_year + 1900);
}

}  // namespace tolvek::essai

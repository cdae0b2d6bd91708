# Makes the replay page's template one C++ string: rejeu.html with rejeu.css and rejeu.js put in
# the places of @@STYLE@@ and @@SCRIPT@@. Run as cmake -DDOSSIER=... -DSORTIE=... -P this file.
file(READ ${DOSSIER}/rejeu.html page)
file(READ ${DOSSIER}/rejeu.css style)
file(READ ${DOSSIER}/rejeu.js script)
string(REPLACE "@@STYLE@@" "${style}" page "${page}")
string(REPLACE "@@SCRIPT@@" "${script}" page "${page}")
string(FIND "${page}" ")tolvek_page\"" fin)
if(NOT fin EQUAL -1)
  message(FATAL_ERROR "le modele de la page contient le delimiteur de la chaine C++")
endif()
file(WRITE ${SORTIE}.tmp
  "// Made at build time from src/replay/page/ (incorpore.cmake): do not edit.\n"
  "#include \"replay/page_html.hpp\"\n\n"
  "namespace tolvek::rejeu {\n\n"
  "const char* const modele_page = R\"tolvek_page(${page})tolvek_page\";\n\n"
  "}  // namespace tolvek::rejeu\n")
file(RENAME ${SORTIE}.tmp ${SORTIE})

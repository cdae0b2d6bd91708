# Installs the build into a fresh prefix and checks what lands there: the program, which runs,
# the example files, which it plays, and the manual page, where man finds it.
#   cmake -DBUILD=<build dir> -DPREFIX=<empty dir> -P installation.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE statut OUTPUT_QUIET)
if(NOT statut EQUAL 0)
  message(FATAL_ERROR "cmake --install: ${statut}")
endif()
foreach(fichier bin/tolvek share/man/man6/tolvek.6 share/tolvek/examples/lab.txt
        share/tolvek/examples/robots.txt share/tolvek/examples/partie_exemple.txt
        share/tolvek/examples/cerveaux/regle.lua share/tolvek/examples/cerveaux/esquive.lua)
  if(NOT EXISTS ${PREFIX}/${fichier})
    message(FATAL_ERROR "${fichier} manque sous ${PREFIX}")
  endif()
endforeach()
set(exemples ${PREFIX}/share/tolvek/examples)
execute_process(COMMAND ${PREFIX}/bin/tolvek --partie lab.txt robots.txt --sans-fenetre --tours 5
                WORKING_DIRECTORY ${exemples} RESULT_VARIABLE statut OUTPUT_VARIABLE sortie
                ERROR_VARIABLE erreurs)
if(NOT statut EQUAL 0 OR NOT sortie MATCHES "CLASSEMENT EQUIPES")
  message(FATAL_ERROR "tolvek installe, sur les exemples : ${statut}\n${sortie}${erreurs}")
endif()
find_program(MAN man)
if(MAN)
  execute_process(COMMAND ${MAN} -M ${PREFIX}/share/man -w 6 tolvek RESULT_VARIABLE statut
                  OUTPUT_VARIABLE page OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT statut EQUAL 0 OR NOT page STREQUAL "${PREFIX}/share/man/man6/tolvek.6")
    message(FATAL_ERROR "man ne trouve pas la page installee : ${statut} ${page}")
  endif()
endif()

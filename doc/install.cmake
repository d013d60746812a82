# Runs at install time, when CMAKE_INSTALL_PREFIX is the prefix being installed to (the package's
# /usr under CPack): writes the manual with the paths of that prefix, and the changelog, both
# compressed as Debian keeps them.
function(install_compressed template name destination)
  # A space in the prefix, as roff text, neither splits a macro's argument nor breaks the line.
  string(REPLACE " " "\\ " prefix "${CMAKE_INSTALL_PREFIX}")
  set(GAMES_PATH "${prefix}/games")
  set(DOS_PATH "${prefix}/share/alla-barnen")
  set(FORTUNE_PATH "${prefix}/share/games/fortunes/sv")
  # Each install writes in a folder of its own: installs of one build, to other prefixes, may run
  # at the same time.
  string(RANDOM LENGTH 12 run)
  set(work "${BINARY_DIR}/install-${run}")
  configure_file("${template}" "${work}/${name}" @ONLY)
  execute_process(COMMAND gzip -9nf "${work}/${name}" COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL "${work}/${name}.gz"
       DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}" PERMISSIONS
       OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(REMOVE_RECURSE "${work}")
endfunction()

install_compressed("${SOURCE_DIR}/doc/alla-barnen.6.in" alla-barnen.6 share/man/man6)
install_compressed("${SOURCE_DIR}/doc/changelog" changelog share/doc/alla-barnen)

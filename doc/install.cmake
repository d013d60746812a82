# Runs at install time, before the files are installed, when CMAKE_INSTALL_PREFIX is the prefix
# being installed to (the package's /usr under CPack): makes the install's folders, and writes the
# manual with the paths of that prefix, the changelog and lintian's overrides, each saying only
# what this build holds.

# cmake --install writes its list of installed files (install_manifest.txt) in the build folder
# last: a read-only one stops the install here, before anything is installed.
execute_process(COMMAND test -w "${BINARY_DIR}" RESULT_VARIABLE read_only)
if(read_only)
  message(FATAL_ERROR "cannot install from ${BINARY_DIR}: the build folder is read-only, and "
                      "the install writes its list of installed files (install_manifest.txt) "
                      "there; install from a build folder that can be written")
endif()

# Each folder that is missing is made from the top down with mode 0755, whatever the umask; one
# that is there already is left as it is.
function(make_folder path)
  if(NOT IS_DIRECTORY "${path}")
    get_filename_component(parent "${path}" DIRECTORY)
    make_folder("${parent}")
    file(MAKE_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                     WORLD_READ WORLD_EXECUTE)
  endif()
endfunction()
foreach(folder ${INSTALL_FOLDERS})
  make_folder("$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}")
endforeach()

# A template's lines marked @IF_DOS@ or @IF_FORTUNE@ are kept, without the mark, only where the
# build made ALLABARN.COM or the cookie file.
function(configure_held template output)
  file(READ "${template}" text)
  foreach(part DOS FORTUNE)
    if(NOT WITH_${part})
      string(REGEX REPLACE "@IF_${part}@[^\n]*\n" "" text "${text}")
    endif()
  endforeach()
  string(CONFIGURE "${text}" text @ONLY)
  file(WRITE "${output}" "${text}")
endfunction()

# Writes a template as name in destination, compressed as Debian keeps manuals and changelogs.
# Each install writes in a folder of its own: installs of one build, to other prefixes, may run at
# the same time.
function(install_held template name destination compress)
  string(RANDOM LENGTH 12 run)
  set(work "${BINARY_DIR}/install-${run}")
  configure_held("${template}" "${work}/${name}")
  set(file "${work}/${name}")
  if(compress)
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
    set(file "${file}.gz")
  endif()
  if(NOT failed)
    file(INSTALL "${file}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}"
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  file(REMOVE_RECURSE "${work}")
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${name}")
  endif()
endfunction()

# A space in the prefix, as roff text, neither splits a macro's argument nor breaks the line.
string(REPLACE " " "\\ " prefix "${CMAKE_INSTALL_PREFIX}")
set(GAMES_PATH "${prefix}/games")
set(DOS_PATH "${prefix}/share/alla-barnen")
set(FORTUNE_PATH "${prefix}/share/games/fortunes/sv")
install_held("${SOURCE_DIR}/doc/alla-barnen.6.in" alla-barnen.6 share/man/man6 TRUE)
install_held("${SOURCE_DIR}/doc/changelog" changelog share/doc/alla-barnen TRUE)
install_held("${SOURCE_DIR}/doc/lintian-overrides.in" alla-barnen share/lintian/overrides FALSE)

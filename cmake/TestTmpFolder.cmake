# The two ends of the test run's temporary folder (the CTest fixture grower_test_tmp, see
# tests/CMakeLists.txt):
#   cmake -DFOLDER=<dir> -DSTEP=prepare -P TestTmpFolder.cmake   makes the folder
#   cmake -DFOLDER=<dir> -DSTEP=check -P TestTmpFolder.cmake     fails naming what is in it
# The check removes what it names, so that the next run starts empty and reports only its own
# leftovers. Nothing else may run tests from the same build folder meanwhile: its live folders
# would be taken for leftovers (scripts/test, which runs the headless and the window tests side
# by side, leaves the check out of both runs and makes it once they have ended).
# One folder is not the tests' and stays: pulse-<random>, the runtime folder that the sound
# server's client library makes under TMPDIR when XDG_RUNTIME_DIR is unset (a window test opening
# the sound device), and points ~/.config/pulse/<machine-id>-runtime at for every later client.
if(NOT FOLDER OR NOT STEP)
  message(FATAL_ERROR "TestTmpFolder.cmake: needs -DFOLDER=<dir> and -DSTEP=prepare|check")
endif()

if(STEP STREQUAL "prepare")
  file(MAKE_DIRECTORY "${FOLDER}")
elseif(STEP STREQUAL "check")
  file(GLOB left LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*" "${FOLDER}/.*")
  list(REMOVE_ITEM left "." "..")
  list(REMOVE_DUPLICATES left)
  set(kept "${left}")
  list(FILTER kept INCLUDE REGEX "^pulse-[A-Za-z0-9]+$")
  foreach(name IN LISTS kept)
    if(IS_DIRECTORY "${FOLDER}/${name}" AND NOT IS_SYMLINK "${FOLDER}/${name}")
      list(REMOVE_ITEM left "${name}")
      message(STATUS "Kept ${FOLDER}/${name}: the sound client's runtime folder")
    endif()
  endforeach()
  if(left)
    list(SORT left)
    list(LENGTH left count)
    string(REPLACE ";" "\n  " names "${left}")
    foreach(name IN LISTS left)
      file(REMOVE_RECURSE "${FOLDER}/${name}")
    endforeach()
    message(FATAL_ERROR "The tests left ${count} entries in their temporary folder ${FOLDER} "
                        "(now removed); a test that makes a temporary folder must remove it "
                        "(tests/support/TempDir.h):\n  ${names}")
  endif()
  message(STATUS "Nothing left in ${FOLDER}")
else()
  message(FATAL_ERROR "TestTmpFolder.cmake: STEP must be prepare or check, not ${STEP}")
endif()

# The project's CMake functions, included once from the top-level CMakeLists.txt.

# Links a static library whole into everything that links it, so that types registered
# with GROWER_REGISTER_TYPE in object files nobody references are still registered.
# Call it in the CMakeLists.txt of every module that registers types:
#   grower_whole_archive(game)
# Installed, the option names the imported target grower::<target> (see grower-config.cmake),
# so a project using the package links it whole as well without naming any archive.
# A shared library (BUILD_SHARED_LIBS, the sanitizer build) runs its registrations when it is
# loaded; it only has to stay among the libraries loaded, which the linker's --as-needed (gcc's
# default outside sanitizer builds) would drop when nothing calls into it.
function(grower_whole_archive target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    target_link_options(${target} INTERFACE
      "$<BUILD_INTERFACE:SHELL:-Wl,--push-state,--no-as-needed $<TARGET_FILE:${target}> -Wl,--pop-state>"
      "$<INSTALL_INTERFACE:SHELL:-Wl,--push-state,--no-as-needed $<TARGET_FILE:grower::${target}> -Wl,--pop-state>")
    return()
  endif()
  target_link_options(${target} INTERFACE
    "$<BUILD_INTERFACE:SHELL:-Wl,--whole-archive $<TARGET_FILE:${target}> -Wl,--no-whole-archive>"
    "$<INSTALL_INTERFACE:SHELL:-Wl,--whole-archive $<TARGET_FILE:grower::${target}> -Wl,--no-whole-archive>")
endfunction()

# Every test runs with TMPDIR set to one folder of the build tree, so that a run writes nothing
# into the machine's /tmp (child processes inherit it), and requires the CTest fixture
# grower_test_tmp: its setup test makes the folder, its cleanup test runs after every test that
# requires it and fails naming whatever they left there (tests/CMakeLists.txt). Temporary folders
# of tests come from tests/support/TempDir.h, which honours TMPDIR.
set(GROWER_TEST_TMPDIR "${CMAKE_BINARY_DIR}/test-tmp")

# Gives every test that add_test has added in the calling folder (so far) that environment and
# fixture; called at the end of each CMakeLists.txt with add_test calls of its own:
#   grower_test_environment()
function(grower_test_environment)
  get_property(tests DIRECTORY PROPERTY TESTS)
  get_property(done DIRECTORY PROPERTY GROWER_TESTS_WITH_TMPDIR)
  foreach(test IN LISTS tests)
    if(NOT test IN_LIST done)
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "TMPDIR=${GROWER_TEST_TMPDIR}")
      set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED grower_test_tmp)
      set_property(DIRECTORY APPEND PROPERTY GROWER_TESTS_WITH_TMPDIR ${test})
    endif()
  endforeach()
endfunction()

# Stops the configuration naming every add_test test of the tree (folders processed so far) that
# grower_test_environment() has not reached, `exempt` aside; called once, after the last folder
# with tests:
#   grower_check_test_environment(<folder> EXEMPT <test>...)
function(grower_check_test_environment folder)
  cmake_parse_arguments(PARSE_ARGV 1 C "" "" "EXEMPT")
  set(missing)
  set(pending "${folder}")
  while(pending)
    list(POP_FRONT pending dir)
    get_property(tests DIRECTORY "${dir}" PROPERTY TESTS)
    get_property(done DIRECTORY "${dir}" PROPERTY GROWER_TESTS_WITH_TMPDIR)
    foreach(test IN LISTS tests)
      if(NOT test IN_LIST done AND NOT test IN_LIST C_EXEMPT)
        list(APPEND missing "${test} (${dir}/CMakeLists.txt)")
      endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
  endwhile()
  if(missing)
    list(JOIN missing "\n  " names)
    message(FATAL_ERROR "Tests without the tests' TMPDIR and the fixture that checks it; call "
                        "grower_test_environment() after the add_test calls of their folder:\n  ${names}")
  endif()
endfunction()

# Adds a GoogleTest executable and registers each of its tests with CTest:
#   grower_add_test(<name> SOURCES <file>... LIBS <target>... [WINDOW | SDL] [SERIAL] [TIMEOUT <seconds>]
#                   [LABELS <label>...])
# LIBS names every library the test sources use; GoogleTest and its main are added here.
# WINDOW labels the tests "window" (they open a hidden window and skip without a display)
# and gives them GROWER_WINDOW_TEST_ENVIRONMENT and GROWER_WINDOW_TEST_MODIFICATION
# (tests/CMakeLists.txt: Mesa's driver loaded at start in sanitizer builds).
# SDL says that the tests link SDL without opening a window (the desktop device classes).
# Every other test is headless: tests/cmake checks that its executable links no SDL, GL,
# libepoxy or ImGui (the names are kept in the global properties GROWER_HEADLESS_TESTS and
# GROWER_SDL_TESTS).
# SERIAL runs each of its tests alone (visible windows that a parallel test's window would take
# the focus from).
# TIMEOUT is each test's limit in seconds (300 unless given).
# LABELS adds CTest labels to every test (e.g. "long" for a test that takes a while, so that
# `ctest -LE long` leaves it out of a quick run; long tests are also started first).
# Every test gets TMPDIR=GROWER_TEST_TMPDIR and the fixture grower_test_tmp (see above).
# GROWER_TEST_CODE_FLAGS are compile options for the tests' own code only (the sanitizer
# build compiles it without UndefinedBehaviorSanitizer's checks, which make up about two fifths
# of its compile time: the libraries under test keep them).
# The sources get GROWER_ASSETS_DIR (the shipped content) and GROWER_FIXTURES_DIR
# (tests/fixtures) as string macros, the source root on their include path, and GoogleTest's
# header precompiled (the target grower_test_pch of tests/CMakeLists.txt, defined before any test).
function(grower_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 T "WINDOW;SDL;SERIAL" "TIMEOUT" "SOURCES;LIBS;LABELS")
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "grower_add_test(${name}): unexpected arguments: ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(T_WINDOW AND T_SDL)
    message(FATAL_ERROR "grower_add_test(${name}): WINDOW and SDL exclude each other")
  endif()
  if(NOT T_SOURCES)
    message(FATAL_ERROR "grower_add_test(${name}): no SOURCES")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()

  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    GROWER_ASSETS_DIR="${GROWER_ASSETS_DIR}"
    GROWER_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  # The optimised build runs the suite against libraries at -O3; the test code itself is made at
  # -Og, which takes half the time to compile (the tests' own code is most of the build).
  # -pthread (threaded programs: GoogleTest runs on pthreads) defines _REENTRANT in every test, as
  # SDL's compile flags do in those that use it, so that one precompiled header fits them all.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-Og> -pthread ${GROWER_TEST_CODE_FLAGS})
  # GoogleTest's header comes precompiled, made once under these same options (tests/CMakeLists.txt).
  target_precompile_headers(${name} REUSE_FROM grower_test_pch)

  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  set(labels ${T_LABELS})
  if(T_WINDOW)
    list(APPEND labels window)
  endif()
  set(label_properties)
  if(labels)
    set(label_properties LABELS "${labels}")
  endif()
  # Long tests start first, so that the short ones fill the other cores around them.
  set(cost 1)
  if("long" IN_LIST labels)
    set(cost 1000)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES TIMEOUT ${T_TIMEOUT} ${label_properties} RUN_SERIAL ${serial} COST ${cost})

  # The environment is a list, which gtest_discover_tests cannot pass on as one property value:
  # it is set on the discovered tests (the list ${name}_TESTS) by a file that CTest reads after
  # the one that defines them.
  set(environment "TMPDIR=${GROWER_TEST_TMPDIR}")
  set(modification)
  if(T_WINDOW)
    list(APPEND environment ${GROWER_WINDOW_TEST_ENVIRONMENT})
    list(APPEND modification ${GROWER_WINDOW_TEST_MODIFICATION})
  endif()
  set(properties "ENVIRONMENT [==[${environment}]==] FIXTURES_REQUIRED grower_test_tmp")
  if(modification)
    string(APPEND properties " ENVIRONMENT_MODIFICATION [==[${modification}]==]")
  endif()
  set(environment_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${environment_file}"
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ${properties})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_file}")

  if(T_SDL)
    set_property(GLOBAL APPEND PROPERTY GROWER_SDL_TESTS ${name})
  elseif(NOT T_WINDOW)
    set_property(GLOBAL APPEND PROPERTY GROWER_HEADLESS_TESTS ${name})
  endif()
endfunction()

# The project's CMake functions, included once from the top-level CMakeLists.txt.

# Links a static library whole into everything that links it, so that types registered
# with GROWER_REGISTER_TYPE in object files nobody references are still registered.
# Call it in the CMakeLists.txt of every module that registers types:
#   grower_whole_archive(game)
# Installed, the option names the imported target grower::<target> (see grower-config.cmake),
# so a project using the package links it whole as well without naming any archive.
# A shared library (BUILD_SHARED_LIBS, the sanitizer build) runs its registrations when it is
# loaded, so it needs nothing.
function(grower_whole_archive target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    return()
  endif()
  target_link_options(${target} INTERFACE
    "$<BUILD_INTERFACE:SHELL:-Wl,--whole-archive $<TARGET_FILE:${target}> -Wl,--no-whole-archive>"
    "$<INSTALL_INTERFACE:SHELL:-Wl,--whole-archive $<TARGET_FILE:grower::${target}> -Wl,--no-whole-archive>")
endfunction()

# Adds a GoogleTest executable and registers each of its tests with CTest:
#   grower_add_test(<name> SOURCES <file>... LIBS <target>... [WINDOW | SDL] [SERIAL] [TIMEOUT <seconds>]
#                   [LABELS <label>...])
# LIBS names every library the test sources use; GoogleTest and its main are added here.
# WINDOW labels the tests "window" (they open a hidden window and skip without a display)
# and gives them GROWER_WINDOW_TEST_PROPERTIES (tests/CMakeLists.txt: Mesa's driver loaded at
# start in sanitizer builds).
# SDL says that the tests link SDL without opening a window (the desktop device classes).
# Every other test is headless: tests/cmake checks that its executable links no SDL, GL,
# libepoxy or ImGui (the names are kept in the global properties GROWER_HEADLESS_TESTS and
# GROWER_SDL_TESTS).
# SERIAL runs each of its tests alone (visible windows that a parallel test's window would take
# the focus from).
# TIMEOUT is each test's limit in seconds (300 unless given).
# LABELS adds CTest labels to every test (e.g. "long" for a test that takes a while, so that
# `ctest -LE long` leaves it out of a quick run).
# The sources get GROWER_ASSETS_DIR (the shipped content) and GROWER_FIXTURES_DIR
# (tests/fixtures) as string macros, and the source root on their include path.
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
  if(T_WINDOW)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      PROPERTIES TIMEOUT ${T_TIMEOUT} ${label_properties} RUN_SERIAL ${serial} ${GROWER_WINDOW_TEST_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      PROPERTIES TIMEOUT ${T_TIMEOUT} ${label_properties} RUN_SERIAL ${serial})
  endif()

  if(T_SDL)
    set_property(GLOBAL APPEND PROPERTY GROWER_SDL_TESTS ${name})
  elseif(NOT T_WINDOW)
    set_property(GLOBAL APPEND PROPERTY GROWER_HEADLESS_TESTS ${name})
  endif()
endfunction()

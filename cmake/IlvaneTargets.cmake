# Warnings for our own code; third-party headers come in as SYSTEM includes.
set(ILVANE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)

# ilvane_folder_library(<folder> DEPS <targets...>)
# One static library per source folder, named ib_<folder>, from every .cpp in the
# folder except main.cpp. Headers are included as "<folder>/<file>.h".
function(ilvane_folder_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    # A folder still being laid down: keep the library linkable.
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/ib_${folder}_placeholder.cpp)
    file(WRITE ${placeholder} "// no sources yet\n")
    set(sources ${placeholder})
  endif()
  add_library(ib_${folder} STATIC ${sources} ${headers})
  target_include_directories(ib_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(ib_${folder} PRIVATE ${ILVANE_WARNINGS})
  target_link_libraries(ib_${folder} PUBLIC ${ARG_DEPS})
  set_target_properties(ib_${folder} PROPERTIES LINKER_LANGUAGE CXX)
endfunction()

# ilvane_folder_tests(<folder> DEPS <targets...> [LABELS <labels...>] [FIXTURES <fixtures...>])
# One GoogleTest executable per test folder from every *_test.cpp in it, labelled
# with the folder name so `ctest -L <folder>` runs just that layer. FIXTURES names the
# ctest fixtures (set-up tests) every test of the folder needs.
function(ilvane_folder_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS;FIXTURES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${folder}_tests ${sources})
  target_compile_options(${folder}_tests PRIVATE ${ILVANE_WARNINGS})
  target_include_directories(${folder}_tests PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${folder}_tests PRIVATE ${ARG_DEPS} ilvane_test_support GTest::gtest GTest::gtest_main)
  if(NOT ARG_LABELS)
    set(ARG_LABELS ${folder})
  endif()
  set(properties LABELS "${ARG_LABELS}" ENVIRONMENT "TZ=UTC;LC_ALL=C;LANG=C")
  if(ARG_FIXTURES)
    list(APPEND properties FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
  gtest_discover_tests(${folder}_tests PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
endfunction()

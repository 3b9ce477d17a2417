# Helpers that keep every layer of the tree a target of its own.

# Warnings for our own code; third-party headers come in as SYSTEM and stay quiet.
function(td_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC only; clang (the fuzz build) would take the unknown option for an error.
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(TD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(td_sanitize target)
  if(TD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Coverage for libFuzzer in everything the fuzz targets link, under the same sanitizers.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  elseif(TD_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # The instrumentation defeats GCC's flow analysis: std::regex and std::function inside
      # libstdc++ then warn "may be used uninitialized" where the plain build is clean.
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()

# td_module(<target> DIR <folder> [EXCLUDE <subfolders...>] [DEPS <targets...>])
# A static library made of every .cpp under <folder> but the EXCLUDE subfolders (modules of their
# own); headers are included as "<layer>/<module>/X.h".
function(td_module target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    # The glob keeps a "./" of DIR; compare normalised paths.
    get_filename_component(excluded_dir "${ARG_DIR}/${excluded}" ABSOLUTE)
    set(kept "")
    foreach(source IN LISTS sources)
      get_filename_component(normalised "${source}" ABSOLUTE)
      string(FIND "${normalised}" "${excluded_dir}/" at)
      if(NOT at EQUAL 0)
        list(APPEND kept "${source}")
      endif()
    endforeach()
    set(sources "${kept}")
  endforeach()
  if(NOT sources)
    # A module that has only headers so far is still a target others can link.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  td_warnings(${target})
  td_sanitize(${target})
endfunction()

# td_test_suite(<name> DIR <folder> DEPS <targets...>)
# One GoogleTest executable per test folder, so a folder being worked on never blocks the others.
function(td_test_suite name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} td_test_support GTest::gmock GTest::gtest_main)
  td_warnings(${name})
  td_sanitize(${name})
  gtest_discover_tests(${name} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    PROPERTIES ENVIRONMENT "TD_ASSETS=${PROJECT_SOURCE_DIR}/assets" DISCOVERY_TIMEOUT 60)
endfunction()

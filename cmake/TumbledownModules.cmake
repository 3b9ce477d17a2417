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

# td_include_root(<target> <folder> <scope>)
# Gives <target> an include root of its own that holds only <folder> (a link to it, under its path
# from the source root), so "<layer>/<module>/X.h" resolves for that folder and for nothing else.
# A target sees another folder's headers only by linking that folder's target: an include along an
# arrow the build does not declare fails to compile.
# A folder with an internal/ subfolder keeps it out of this root (the root then links each of the
# folder's other entries); td_internal_root makes the second root that holds internal/.
function(td_include_root target folder scope)
  get_filename_component(absolute "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${absolute}")
  set(root "${PROJECT_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${root}/${relative}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT IS_DIRECTORY "${absolute}/internal")
    if(NOT IS_SYMLINK "${root}/${relative}")
      file(CREATE_LINK "${absolute}" "${root}/${relative}" SYMBOLIC)
    endif()
  else()
    # A link to the whole folder (an earlier configure's) would expose internal/ too.
    if(IS_SYMLINK "${root}/${relative}")
      file(REMOVE "${root}/${relative}")
    endif()
    file(MAKE_DIRECTORY "${root}/${relative}")
    # Links whose file has gone (moved into internal/, say) must not resolve from here.
    file(GLOB stale LIST_DIRECTORIES true "${root}/${relative}/*")
    foreach(link IN LISTS stale)
      if(IS_SYMLINK "${link}" AND NOT EXISTS "${link}")
        file(REMOVE "${link}")
      endif()
    endforeach()
    # Watched, so a header added to the folder is linked at the next build.
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE "${absolute}" "${absolute}/*")
    foreach(entry IN LISTS entries)
      if(NOT entry STREQUAL "internal" AND NOT IS_SYMLINK "${root}/${relative}/${entry}")
        file(CREATE_LINK "${absolute}/${entry}" "${root}/${relative}/${entry}" SYMBOLIC)
      endif()
    endforeach()
  endif()
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# td_internal_root(<target> <folder> <scope>)
# The include root of <folder>/internal alone, as "<layer>/<module>/internal/X.h": the headers
# that only the module's own code (PRIVATE) and its tests may include. Nothing when there is none.
function(td_internal_root target folder scope)
  get_filename_component(absolute "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${absolute}/internal")
    return()
  endif()
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${absolute}")
  set(root "${PROJECT_BINARY_DIR}/include-internal/${target}")
  file(MAKE_DIRECTORY "${root}/${relative}")
  if(NOT IS_SYMLINK "${root}/${relative}/internal")
    file(CREATE_LINK "${absolute}/internal" "${root}/${relative}/internal" SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# Batches. With TD_BATCH_UNITS set to n > 1 (scripts/test, scripts/sanitize and scripts/web build
# so), each module and test suite compiles its sources n at a time: one compiler process parses the
# headers they share and emits the inline code they share once instead of n times, which is most of
# the work of a compile here (the Release build on four processors: 366 s one source a process,
# 192 s eight). A batch is a file of the build folder that includes its sources by their paths
# relative to it, so ccache (CCACHE_BASEDIR) knows a batch again in a clone of the sources
# elsewhere; after a change to one source, its batch alone is compiled again. The analysers take
# each source's own command from tools/analysis/UnitDatabase.cmake.
set(TD_BATCH_UNITS 1 CACHE STRING "Sources compiled together in one compiler process (1: each alone)")

# td_own_units(<files...>)
# Sources that stay out of batches and are compiled alone: a helper of the same name in another
# file's anonymous namespace would clash in a batch, and GCC warns (-Wsubobject-linkage) of a test
# fixture in an anonymous namespace whose tests are outside it in any file but the one compiled.
# Paths are relative to the calling CMakeLists.txt; call it before the target is made.
function(td_own_units)
  set_source_files_properties(${ARGN} PROPERTIES TD_OWN_UNIT ON)
endfunction()

# td_batch_sources(<target> <list variable>)
# Replaces the sources in the variable by the batches of <target> (see TD_BATCH_UNITS). A source
# with flags of its own (COMPILE_DEFINITIONS, COMPILE_OPTIONS), a source that is not compiled
# (HEADER_FILE_ONLY) and a td_own_units source stay as they are.
function(td_batch_sources target list_var)
  if(NOT TD_BATCH_UNITS GREATER 1)
    return()
  endif()
  set(kept "")
  set(batched "")
  foreach(source IN LISTS ${list_var})
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set(alone OFF)
    foreach(property TD_OWN_UNIT COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS HEADER_FILE_ONLY)
      get_source_file_property(value "${source}" ${property})
      if(value)
        set(alone ON)
      endif()
    endforeach()
    if(alone)
      list(APPEND kept "${source}")
    else()
      list(APPEND batched "${source}")
    endif()
  endforeach()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/batches")
  list(LENGTH batched count)
  set(number 0)
  set(start 0)
  while(start LESS count)
    math(EXPR remaining "${count} - ${start}")
    if(remaining EQUAL 1)
      list(GET batched ${start} single)
      list(APPEND kept "${single}")
      break()
    endif()
    list(SUBLIST batched ${start} ${TD_BATCH_UNITS} members)
    set(content "// ${target}, batch ${number}: generated by td_batch_sources\n")
    foreach(source IN LISTS members)
      file(RELATIVE_PATH relative "${folder}" "${source}")
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    set(batch "${folder}/${target}.batch${number}.cpp")
    # Written only when it changes: a new configure compiles nothing again.
    set(previous "")
    if(EXISTS "${batch}")
      file(READ "${batch}" previous)
    endif()
    if(NOT previous STREQUAL content)
      file(WRITE "${batch}" "${content}")
    endif()
    list(APPEND kept "${batch}")
    math(EXPR start "${start} + ${TD_BATCH_UNITS}")
    math(EXPR number "${number} + 1")
  endwhile()
  set(${list_var} "${kept}" PARENT_SCOPE)
endfunction()

# td_module(<target> DIR <folder> [DEPS <targets...>] [PUBLIC_DEPS <targets...>])
# A static library made of every .cpp under <folder>; headers are included as "<layer>/<module>/X.h".
# DEPS are the arrows the module's own code uses (private: they do not pass on to its users);
# PUBLIC_DEPS are those its headers include, which its users then see too.
function(td_module target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT sources)
    # A module that has only headers so far is still a target others can link.
    add_library(${target} INTERFACE)
    td_include_root(${target} "${ARG_DIR}" INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_DEPS})
    return()
  endif()
  td_batch_sources(${target} sources)
  add_library(${target} STATIC ${sources})
  td_include_root(${target} "${ARG_DIR}" PUBLIC)
  td_internal_root(${target} "${ARG_DIR}" PRIVATE)
  # Where the module's internals live, for its own tests (td_test_suite's INTERNALS_OF).
  get_filename_component(folder "${ARG_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(TARGET ${target} PROPERTY TD_FOLDER "${folder}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} PUBLIC ${ARG_PUBLIC_DEPS})
  td_warnings(${target})
  td_sanitize(${target})
endfunction()

# td_test_suite(<name> DIR <folder> DEPS <targets...> [INTERNALS_OF <module target>])
# One GoogleTest executable per test folder, so a folder being worked on never blocks the others.
# INTERNALS_OF lets the suite include that module's internal/ headers too.
function(td_test_suite name)
  cmake_parse_arguments(ARG "" "DIR;INTERNALS_OF" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  # Every suite fails a test on a failed TD_CHECK, in release builds too, and runs each test in a
  # fresh context (TestMain.cpp).
  list(APPEND sources "${PROJECT_SOURCE_DIR}/tests/FailedChecksFailTests.cpp" "${PROJECT_SOURCE_DIR}/tests/TestMain.cpp")
  td_batch_sources(${name} sources)
  add_executable(${name} ${sources})
  td_include_root(${name} "${ARG_DIR}" PRIVATE)
  if(ARG_INTERNALS_OF AND TARGET ${ARG_INTERNALS_OF})
    get_target_property(module_folder ${ARG_INTERNALS_OF} TD_FOLDER)
    if(module_folder)
      td_internal_root(${name} "${module_folder}" PRIVATE)
    endif()
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} td_test_support GTest::gmock GTest::gtest)
  td_warnings(${name})
  td_sanitize(${name})
  # Run in the build tree, not the sources: a test that needed the source root as its working
  # folder would pass here and fail for whoever runs it from elsewhere.
  gtest_discover_tests(${name} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "TD_ASSETS=${PROJECT_SOURCE_DIR}/assets" DISCOVERY_TIMEOUT 60)
endfunction()

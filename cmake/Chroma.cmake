# Shared build rules. Each source folder with a CMakeLists.txt declares one library with
# chroma_library(); each test folder one test program with chroma_test().

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

# ccache when it is installed; mold links when it is there (much faster than ld.bfd).
find_program(CHROMA_CCACHE ccache)
if(CHROMA_CCACHE)
  # Paths relative to the source folder, so that clones share one cache.
  set(chroma_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CHROMA_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${chroma_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${chroma_launcher})
endif()
find_program(CHROMA_MOLD mold)
if(CHROMA_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# The game's libraries are shared by default: each is compiled and linked once, and the test
# programs stay small. CHROMA_SHARED_LIBS=OFF links everything statically into each program.
option(CHROMA_SHARED_LIBS "Build the game's libraries as shared libraries" ON)
option(CHROMA_PCH "Precompile the heavy headers (nlohmann-json, GoogleTest, the standard library)" ON)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
# Installed programs find their libraries in a private folder beside bin/.
set(CHROMA_INSTALL_LIBDIR lib/chroma-climb)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../${CHROMA_INSTALL_LIBDIR}")

add_library(chroma_options INTERFACE)
target_compile_options(chroma_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(CHROMA_WERROR)
  target_compile_options(chroma_options INTERFACE -Werror)
endif()
if(CHROMA_SANITIZE)
  # GCC leaves float-to-integer overflow and float division by zero out of "undefined".
  set(chroma_sanitizers address,undefined,float-cast-overflow,float-divide-by-zero)
  target_compile_options(chroma_options INTERFACE -fsanitize=${chroma_sanitizers} -fno-omit-frame-pointer)
  target_link_options(chroma_options INTERFACE -fsanitize=${chroma_sanitizers})
endif()
if(CHROMA_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz targets link the fuzzer itself. Clang 14
  # cannot assemble coroutines that carry both the coverage and the function-type check's
  # prologue data ("Cannot represent a difference across sections"), so that one check is off.
  set(chroma_fuzz_sanitizers address,undefined,float-cast-overflow,float-divide-by-zero)
  target_compile_options(chroma_options INTERFACE -fsanitize=fuzzer-no-link,${chroma_fuzz_sanitizers}
                         -fno-sanitize=function -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(chroma_options INTERFACE -fsanitize=${chroma_fuzz_sanitizers})
endif()
target_include_directories(chroma_options INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)

# The precompiled headers: one for the libraries here and one for the tests (with GoogleTest, in
# tests/), each built once and reused by every target of its kind, which must share its compile
# options.
if(CHROMA_PCH)
  set(chroma_pch_headers <algorithm> <cstdint> <functional> <map> <memory> <optional> <string>
      <string_view> <unordered_map> <utility> <vector> <nlohmann/json.hpp>)
  file(WRITE ${CMAKE_BINARY_DIR}/generated/chroma_pch.cpp "// The precompiled header's own source.\n")
  add_library(chroma_pch OBJECT ${CMAKE_BINARY_DIR}/generated/chroma_pch.cpp)
  target_link_libraries(chroma_pch PRIVATE chroma_options nlohmann_json::nlohmann_json)
  # Position-independent like the libraries that reuse it.
  set_target_properties(chroma_pch PROPERTIES POSITION_INDEPENDENT_CODE ${CHROMA_SHARED_LIBS})
  target_precompile_headers(chroma_pch PRIVATE ${chroma_pch_headers})
endif()

configure_file(${CMAKE_SOURCE_DIR}/cmake/version.h.in ${CMAKE_BINARY_DIR}/generated/chroma_version.h @ONLY)

# chroma_library(name [DEPS targets...]): a static library of the .cpp files in this folder
# and its subfolders (an interface library when there are only headers).
# The .cpp files of this folder and its subfolders, without those of subfolders that have a
# CMakeLists.txt of their own: they make their own target, and are added here too.
function(chroma_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own_lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file ${own_lists})
    get_filename_component(own_dir ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${own_dir}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
  chroma_add_subfolders(${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

function(chroma_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  chroma_sources(sources)
  if(sources)
    chroma_add_library(chroma_${name} ${sources})
    target_link_libraries(chroma_${name} PUBLIC chroma_options ${ARG_DEPS})
  else()  # headers only
    add_library(chroma_${name} INTERFACE)
    target_link_libraries(chroma_${name} INTERFACE chroma_options ${ARG_DEPS})
    cmake_language(EVAL CODE "cmake_language(DEFER CALL chroma_make_whole_twin chroma_${name})")
  endif()
endfunction()

# chroma_add_library(target sources...): one of the game's libraries, shared or static as
# CHROMA_SHARED_LIBS says, with the common precompiled header. Shared ones are installed beside
# the programs' private library folder.
function(chroma_add_library target)
  if(CHROMA_SHARED_LIBS)
    add_library(${target} SHARED ${ARGN})
    cmake_language(EVAL CODE "cmake_language(DEFER CALL chroma_make_whole_twin ${target})")
    # Installed, a library finds the others beside it.
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${target} LIBRARY DESTINATION ${CHROMA_INSTALL_LIBDIR})
  else()
    add_library(${target} STATIC ${ARGN})
  endif()
  chroma_use_pch(${target} chroma_pch)
endfunction()

# Reuses the precompiled header of `pch` (chroma_pch for libraries, chroma_testpch for tests).
function(chroma_use_pch target pch)
  if(CHROMA_PCH)
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# chroma_test(name [DEPS targets...]): one GoogleTest program of the .cpp files here.
function(chroma_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  chroma_sources(sources)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE chroma_options chroma_testsupport ${ARG_DEPS}
                        GTest::gtest GTest::gmock GTest::gtest_main)
  chroma_use_pch(test_${name} chroma_testpch)
  add_dependencies(test_${name} chroma_data)
  gtest_discover_tests(test_${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                       DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# chroma_bench(name [DEPS targets...]): one Google Benchmark program of the .cpp files here.
function(chroma_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  chroma_sources(sources)
  add_executable(bench_${name} ${sources})
  target_link_libraries(bench_${name} PRIVATE chroma_options ${ARG_DEPS} benchmark::benchmark_main)
  add_dependencies(bench_${name} chroma_data)
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt, recursively through folders that don't.
function(chroma_add_subfolders dir)
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      if(EXISTS ${child}/CMakeLists.txt)
        add_subdirectory(${child})
      else()
        chroma_add_subfolders(${child})
      endif()
    endif()
  endforeach()
endfunction()

# chroma_link_whole(program library): links `library` and the game's libraries it needs into the
# program itself, from the objects of the shared libraries, so that the program maps and
# relocates one file of its own instead of dozens (start-up time and memory). The libraries
# outside the game stay as they are.
function(chroma_link_whole program library)
  if(CHROMA_SHARED_LIBS)
    target_link_libraries(${program} PRIVATE ${library}_whole)
  else()
    target_link_libraries(${program} PRIVATE ${library})
  endif()
endfunction()

# For a game library L, once its folder is read: an interface library L_whole that carries L's
# objects and its link needs, the game's libraries among them (chroma_*) swapped for their own
# twins. Made in L's folder, where the imported targets it names are known.
function(chroma_make_whole_twin library)
  add_library(${library}_whole INTERFACE)
  get_target_property(type ${library} TYPE)
  set(needs "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_sources(${library}_whole INTERFACE $<TARGET_OBJECTS:${library}>)
    add_dependencies(${library}_whole ${library})
    get_target_property(needs ${library} LINK_LIBRARIES)
  endif()
  get_target_property(interface_needs ${library} INTERFACE_LINK_LIBRARIES)
  set(twin_needs "")
  foreach(need IN LISTS needs interface_needs)
    if(need MATCHES "-NOTFOUND$")
      continue()
    elseif(need MATCHES "^chroma_" AND NOT need STREQUAL "chroma_options")
      list(APPEND twin_needs ${need}_whole)
    else()
      list(APPEND twin_needs ${need})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES twin_needs)
  target_link_libraries(${library}_whole INTERFACE ${twin_needs})
  foreach(property INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS)
    get_target_property(value ${library} ${property})
    if(value)
      set_property(TARGET ${library}_whole APPEND PROPERTY ${property} ${value})
    endif()
  endforeach()
endfunction()

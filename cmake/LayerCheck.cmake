# Checks that every folder under src/ includes only itself and the folders below it.
# Run as: cmake -DSOURCE_DIR=<folder holding src/> -P LayerCheck.cmake
# Fails with one line per include that points upwards, naming the file, the line and the include.

# Low to high. The subsystems between shared state and gameplay are in an order with no cycle.
set(CHROMA_LAYERS platform toolbox persistence state remoteconfig ads analytics rewards notifications startup
    gameplay meta app)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "LayerCheck: set SOURCE_DIR")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)

file(GLOB tops LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(problems "")
foreach(top ${tops})
  if(IS_DIRECTORY ${SOURCE_DIR}/src/${top})
    list(FIND CHROMA_LAYERS ${top} rank)
    if(rank EQUAL -1)
      string(APPEND problems "src/${top}/ is not in the layer order (cmake/LayerCheck.cmake)\n")
    endif()
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.hpp ${SOURCE_DIR}/src/*.cpp)
list(SORT files)
foreach(file ${files})
  string(REGEX MATCH "^src/([^/]+)/" _ ${file})
  set(from ${CMAKE_MATCH_1})
  list(FIND CHROMA_LAYERS "${from}" from_rank)
  if(from_rank EQUAL -1)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\"([^\"/]+)/[^\"]*\"")
      continue()
    endif()
    set(to ${CMAKE_MATCH_1})
    list(FIND CHROMA_LAYERS ${to} to_rank)
    if(to_rank GREATER from_rank)
      string(STRIP "${line}" line)
      string(APPEND problems "${file}: ${line}: ${from} may not include ${to}, which is above it\n")
    endif()
  endforeach()
endforeach()

if(problems)
  string(REPLACE ";" " " order "${CHROMA_LAYERS}")
  message(NOTICE "Includes that point upwards (layers, low to high: ${order}):\n${problems}")
  message(FATAL_ERROR "The layer check failed")
endif()
message(STATUS "Layers point one way")

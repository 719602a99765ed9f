# Fails when a file includes a folder above its own in the layer order of cmake/Layers.cmake,
# when model code includes a ui/ folder, when a folder of src/ has no place in the order, or
# when the layer table of docs/ARCHITECTURE.md differs from that order.
# Run: cmake -DROOT=<checkout> -P scripts/check_layers.cmake
if(NOT ROOT)
    get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
include(${ROOT}/cmake/Layers.cmake)

set(rank 0)
foreach(layer ${ZEPHLOT_LAYERS})
    set(rank_${layer} ${rank})
    math(EXPR rank "${rank} + 1")
endforeach()

set(faults "")

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${ROOT}/src ${ROOT}/src/*)
foreach(folder ${folders})
    if(IS_DIRECTORY ${ROOT}/src/${folder} AND NOT DEFINED rank_${folder})
        list(APPEND faults "src/${folder}: a folder without a place in cmake/Layers.cmake")
    endif()
endforeach()

# Sources, and the tests of each folder, which link only the libraries up to it.
file(GLOB_RECURSE files RELATIVE ${ROOT}
    ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp)
foreach(file ${files})
    if(NOT file MATCHES "^(src|tests)/([a-z0-9_]+)/(ui/)?[^/]+$")
        continue()
    endif()
    set(tree ${CMAKE_MATCH_1})
    set(folder ${CMAKE_MATCH_2})
    set(in_ui ${CMAKE_MATCH_3})
    if(NOT DEFINED rank_${folder})
        continue() # tests/common, tests/data
    endif()
    if(tree STREQUAL "src" AND folder STREQUAL "app" AND file MATCHES "main\\.cpp$")
        continue() # the program's entry point sees everything
    endif()
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z0-9_]+/")
    foreach(line ${includes})
        if(NOT line MATCHES "#[ \t]*include[ \t]*\"([a-z0-9_]+)/(ui/)?")
            continue()
        endif()
        set(target ${CMAKE_MATCH_1})
        set(target_ui ${CMAKE_MATCH_2})
        if(NOT DEFINED rank_${target})
            continue() # not a folder of src/
        endif()
        if(rank_${target} GREATER rank_${folder})
            list(APPEND faults "${file}: includes ${target}/, a layer above ${folder}/")
        elseif(target_ui AND NOT in_ui)
            list(APPEND faults "${file}: includes ${target}/ui/ from outside a ui/ folder")
        endif()
    endforeach()
endforeach()

# The table in docs/ARCHITECTURE.md: rows "| <n> | `<folder>` | ...", in order.
file(STRINGS ${ROOT}/docs/ARCHITECTURE.md rows REGEX "^\\| [0-9]+ \\| `[a-z]+` \\|")
set(documented "")
foreach(row ${rows})
    string(REGEX MATCH "`([a-z]+)`" _ "${row}")
    list(APPEND documented ${CMAKE_MATCH_1})
endforeach()
if(NOT documented STREQUAL ZEPHLOT_LAYERS)
    list(APPEND faults "docs/ARCHITECTURE.md: the layer table (${documented}) differs from cmake/Layers.cmake (${ZEPHLOT_LAYERS})")
endif()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Layer order broken:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "Layer order holds in ${count} files")

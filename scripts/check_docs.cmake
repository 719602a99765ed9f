# Fails when a folder of src/ has no README.md, when docs/ARCHITECTURE.md is longer than
# MAX_MAP_WORDS (2,000), or when docs/ARCHITECTURE.md or a src/**/README.md
# names in backticks a file or folder that does not exist or a QV…/ZQ… class that no file of src/
# declares. A path is looked for from the checkout, from src/ and from the page's own folder.
# Spans that are clearly no names (spaces, quotes, wildcards, placeholders) are passed over.
# Run: cmake -DROOT=<checkout> -P scripts/check_docs.cmake
if(NOT ROOT)
    get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(faults "")

# Every folder of src/ has its page; a ui/ folder may be covered by its parent's.
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${ROOT}/src ${ROOT}/src/*)
foreach(folder ${folders})
    if(IS_DIRECTORY ${ROOT}/src/${folder} AND NOT EXISTS ${ROOT}/src/${folder}/README.md)
        list(APPEND faults "src/${folder}: no README.md")
    endif()
endforeach()

# The classes src/ declares (class, struct, alias, enum or namespace of that name).
set(declared "")
file(GLOB_RECURSE sources ${ROOT}/src/*.h ${ROOT}/src/*.cpp)
foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "(class|struct|using|enum|namespace)[ \t]+(QV|ZQ)[A-Za-z0-9_]*")
    foreach(line ${lines})
        string(REGEX MATCHALL "(class|struct|using|enum|namespace)[ \t]+(QV|ZQ)[A-Za-z0-9_]*" found "${line}")
        foreach(declaration ${found})
            string(REGEX REPLACE "^[a-z]+[ \t]+" "" name "${declaration}")
            list(APPEND declared ${name})
        endforeach()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES declared)

# File names without a folder may stand anywhere below src/.
file(GLOB_RECURSE everything LIST_DIRECTORIES false ${ROOT}/src/*)
set(basenames "")
foreach(file ${everything})
    get_filename_component(base ${file} NAME)
    list(APPEND basenames ${base})
endforeach()

file(GLOB_RECURSE pages RELATIVE ${ROOT} ${ROOT}/src/README.md ${ROOT}/src/*/README.md)
list(PREPEND pages docs/ARCHITECTURE.md)
foreach(page ${pages})
    if(NOT EXISTS ${ROOT}/${page})
        list(APPEND faults "${page}: missing")
        continue()
    endif()
    get_filename_component(here ${ROOT}/${page} DIRECTORY)
    file(READ ${ROOT}/${page} text)
    # List separators and brackets would split or join spans.
    string(REGEX REPLACE "[][;]" " " text "${text}")
    string(REGEX MATCHALL "`[^`\n]+`" spans "${text}")
    foreach(span ${spans})
        string(REGEX REPLACE "^`(.*)`$" "\\1" name "${span}")
        if(name MATCHES "[ \t\"'*<>{}|=,]" OR name MATCHES "\\.\\.\\.")
            continue()
        endif()
        if(name MATCHES "^((QV|ZQ)[A-Za-z0-9_]*)(::[A-Za-z0-9_~]+)*(\\(\\))?$")
            set(class ${CMAKE_MATCH_1})
            list(FIND declared ${class} at)
            if(at EQUAL -1)
                list(APPEND faults "${page}: `${name}`: no class ${class} is declared in src/")
            endif()
        elseif(name MATCHES "^[A-Za-z0-9_.-]*/[A-Za-z0-9_./-]*$" OR name MATCHES "^[A-Za-z0-9_-]+\\.(h|cpp|md|cmake|txt|json|py|sh)$")
            string(REGEX REPLACE "/$" "" path "${name}")
            list(FIND basenames ${path} anywhere)
            if(NOT EXISTS ${ROOT}/${path} AND NOT EXISTS ${ROOT}/src/${path} AND NOT EXISTS ${here}/${path}
               AND (path MATCHES "/" OR anywhere EQUAL -1))
                list(APPEND faults "${page}: `${name}`: no such file or folder")
            endif()
        endif()
    endforeach()
endforeach()

# The map reads in one sitting: at most about 2,000 words, counted as wc -w counts them.
if(NOT MAX_MAP_WORDS)
    set(MAX_MAP_WORDS 2000)
endif()
if(EXISTS ${ROOT}/docs/ARCHITECTURE.md)
    file(READ ${ROOT}/docs/ARCHITECTURE.md map)
    # List separators and brackets would split or join words.
    string(REGEX REPLACE "[][;\\]" "x" map "${map}")
    string(REGEX MATCHALL "[^ \t\r\n]+" words "${map}")
    list(LENGTH words count)
    if(count GREATER MAX_MAP_WORDS)
        list(APPEND faults "docs/ARCHITECTURE.md: ${count} words, more than ${MAX_MAP_WORDS}")
    endif()
endif()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Documentation faults:\n  ${text}")
endif()
list(LENGTH pages count)
message(STATUS "Documentation: ${count} pages name only what exists")

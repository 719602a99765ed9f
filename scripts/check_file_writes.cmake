# Fails when code outside src/platform writes a file through QSaveFile: in Qt 6.4 its commit()
# answers success for a truncated file when the bytes fit its buffer. Files are written with
# AtomicFile (src/platform/AtomicFile.h), which checks every write and gives the system's reason.
# Run: cmake -DROOT=<checkout> -P scripts/check_file_writes.cmake
if(NOT ROOT)
    get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

file(GLOB_RECURSE files RELATIVE ${ROOT}
    ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
    ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp)
set(faults "")
foreach(file ${files})
    if(file MATCHES "^src/platform/")
        continue()
    endif()
    file(STRINGS ${ROOT}/${file} lines REGEX "QSaveFile")
    if(lines)
        list(APPEND faults "${file}: writes through QSaveFile instead of AtomicFile::write")
    endif()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Files written outside AtomicFile:\n  ${text}")
endif()
message(STATUS "No QSaveFile outside src/platform")

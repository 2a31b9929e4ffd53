# How the command-line tool is linked. A short-lived tool pays for every shared library at
# each start (mapping, symbol lookup, relocation): built optimised, pointrixctl carries
# SQLite, pugixml and the C++ runtime itself and maps only libc and libm at start. The
# sanitizer and fuzzing builds keep everything shared (their runtimes expect it).
set(_pointrix_static_default OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND NOT POINTRIX_SANITIZE AND NOT POINTRIX_SANITIZE_THREAD AND NOT POINTRIX_FUZZ)
    set(_pointrix_static_default ON)
endif()
option(POINTRIX_STATIC_CLI "Link pointrixctl with SQLite, pugixml and the C++ runtime inside"
       ${_pointrix_static_default})
message(STATUS "Pointrix: pointrixctl self-contained: ${POINTRIX_STATIC_CLI}")

find_package(SQLite3 REQUIRED)
find_package(pugixml CONFIG REQUIRED)

# The libraries link these; which file each stands for is decided by the program that is
# linked (its POINTRIX_STATIC_DEPENDENCIES property), so one library build serves both.
add_library(pointrix_sqlite INTERFACE)
add_library(pointrix_pugixml INTERFACE)
set(_pointrix_static_wanted "$<BOOL:$<TARGET_PROPERTY:POINTRIX_STATIC_DEPENDENCIES>>")
if(POINTRIX_STATIC_CLI)
    find_library(POINTRIX_SQLITE_ARCHIVE NAMES libsqlite3.a REQUIRED)
    add_library(pointrix_sqlite_archive STATIC IMPORTED)
    set_target_properties(pointrix_sqlite_archive PROPERTIES
        IMPORTED_LOCATION ${POINTRIX_SQLITE_ARCHIVE}
        INTERFACE_INCLUDE_DIRECTORIES "${SQLite3_INCLUDE_DIRS}"
        INTERFACE_LINK_LIBRARIES "Threads::Threads;m;${CMAKE_DL_LIBS}")
    target_link_libraries(pointrix_sqlite INTERFACE
        "$<IF:${_pointrix_static_wanted},pointrix_sqlite_archive,SQLite::SQLite3>")
    target_link_libraries(pointrix_pugixml INTERFACE
        "$<IF:${_pointrix_static_wanted},pugixml::static,pugixml::shared>")
else()
    target_link_libraries(pointrix_sqlite INTERFACE SQLite::SQLite3)
    target_link_libraries(pointrix_pugixml INTERFACE pugixml::pugixml)
endif()

# For a program: the libraries above and the C++ runtime linked in.
function(pointrix_self_contained target)
    if(POINTRIX_STATIC_CLI)
        set_property(TARGET ${target} PROPERTY POINTRIX_STATIC_DEPENDENCIES ON)
        target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
endfunction()

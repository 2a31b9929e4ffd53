include(GoogleTest)
find_package(GTest REQUIRED)

# pointrix_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [GUI] [TIMEOUT seconds]
#                   [RESOURCE_LOCK name])
# One GoogleTest executable. Its main() (tests/support/test_main.cpp) puts
# every run in a sandbox first: fixed locale, XDG folders inside the build
# tree, never the developer's own settings; GUI tests get the offscreen
# platform.
function(pointrix_add_test name)
    cmake_parse_arguments(T "GUI" "TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
    target_link_libraries(${name} PRIVATE pointrix_options pointrix_test_support ${T_LIBS}
                                          GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        POINTRIX_TEST_SANDBOX="${CMAKE_BINARY_DIR}/test-sandbox/${name}"
        POINTRIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        POINTRIX_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
        POINTRIX_TEST_GUI=$<BOOL:${T_GUI}>)
    # Cases that share one thing of their sandbox (its runtime folder) run one at a time.
    set(_lock)
    if(T_RESOURCE_LOCK)
        set(_lock RESOURCE_LOCK ${T_RESOURCE_LOCK})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${T_TIMEOUT} ${_lock})
endfunction()

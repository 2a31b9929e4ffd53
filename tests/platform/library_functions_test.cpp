#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/library_functions.h"

// Declared only, so that its type is known; no library defines it.
extern "C" int pointrix_test_function_no_library_has(int);

namespace pointrix {
namespace {

#define POINTRIX_PRESENT_FUNCTIONS(X) \
    X(pid, getpid)                    \
    X(parent_pid, getppid)

#define POINTRIX_ONE_ABSENT_FUNCTIONS(X)             \
    X(pid, getpid)                                   \
    X(absent, pointrix_test_function_no_library_has) \
    X(parent_pid, getppid)

POINTRIX_LIBRARY_FUNCTIONS(PresentFunctions, POINTRIX_PRESENT_FUNCTIONS);
POINTRIX_LIBRARY_FUNCTIONS(OneAbsentFunctions, POINTRIX_ONE_ABSENT_FUNCTIONS);

TEST(LibraryFunctions, EveryListedFunctionBoundAndCallable) {
    const auto f = PresentFunctions::Load("libc.so.6", "the C library");
    ASSERT_TRUE(f.error.empty()) << f.error;
    EXPECT_EQ(f.pid(), ::getpid());
    EXPECT_EQ(f.parent_pid(), ::getppid());
}

TEST(LibraryFunctions, OneMissingSymbolLeavesTheLibraryNotLoaded) {
    const auto f = OneAbsentFunctions::Load("libc.so.6", "the C library");
    EXPECT_EQ(f.error.rfind("the C library cannot be loaded: ", 0), 0u) << f.error;
    EXPECT_NE(f.error.find("pointrix_test_function_no_library_has"), std::string::npos) << f.error;
    EXPECT_EQ(f.absent, nullptr);
    // Binding stops at the first gap: nothing after it is taken.
    EXPECT_EQ(f.parent_pid, nullptr);
}

TEST(LibraryFunctions, MissingLibraryBindsNothing) {
    const auto f = PresentFunctions::Load("libpointrix-no-such-library.so.0", "the C library");
    EXPECT_EQ(f.error.rfind("the C library cannot be loaded: ", 0), 0u) << f.error;
    EXPECT_NE(f.error.find("libpointrix-no-such-library.so.0"), std::string::npos) << f.error;
    EXPECT_FALSE(f.library.Loaded());
    EXPECT_EQ(f.pid, nullptr);
}

}  // namespace
}  // namespace pointrix

# Read by ctest after the discovered tests: building the package with its
# dependencies and running lintian over it needs more than the usual bound.
set_tests_properties(DebPackageWithDependencies.DependenciesAndLintian PROPERTIES TIMEOUT 900)

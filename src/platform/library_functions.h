#pragma once

#include <string>

#include "platform/shared_library.h"
#include "platform/trace.h"

namespace pointrix {

enum class LoadFailure { kQuiet, kTraced };

// "<what> cannot be loaded: <reason>", traced as an error when asked.
inline void ExplainLoadFailure(std::string& error, const char* what, LoadFailure failure) {
    error = std::string(what) + " cannot be loaded: " + error;
    if (failure == LoadFailure::kTraced) {
        Trace(TraceLevel::Error, error);
    }
}

}  // namespace pointrix

// The functions a program takes from a library opened at run time, named once each: the
// library's list is a macro LIST(X) with one X(member, symbol) per function, and
// POINTRIX_LIBRARY_FUNCTIONS(Name, LIST) makes from it a struct holding the library and one
// pointer of the symbol's own type per entry, with Load() binding them all.
// `member` names the field being declared: it cannot be put in parentheses.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define POINTRIX_LIBRARY_POINTER(member, symbol) decltype(&::symbol) member = nullptr;
#define POINTRIX_LIBRARY_BIND(member, symbol) &&f.library.Bind(#symbol, f.member, f.error)

#define POINTRIX_LIBRARY_FUNCTIONS(Name, LIST)                                                 \
    struct Name {                                                                              \
        ::pointrix::SharedLibrary library;                                                     \
        std::string error; /* empty once every function is bound */                            \
        LIST(POINTRIX_LIBRARY_POINTER)                                                         \
        /* Binding stops at the first symbol the library lacks; `what` names the library in */ \
        /* the error. */                                                                       \
        static Name Load(const char* file, const char* what,                                   \
                         ::pointrix::LoadFailure failure = ::pointrix::LoadFailure::kQuiet) {  \
            Name f;                                                                            \
            f.library = ::pointrix::SharedLibrary::Open(file, f.error);                        \
            if (!(f.library.Loaded() LIST(POINTRIX_LIBRARY_BIND))) {                           \
                ::pointrix::ExplainLoadFailure(f.error, what, failure);                        \
            }                                                                                  \
            return f;                                                                          \
        }                                                                                      \
    }

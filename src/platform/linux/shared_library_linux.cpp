#include <dlfcn.h>

#include <utility>

#include "platform/shared_library.h"

namespace pointrix {

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr) {
        ::dlclose(handle_);
    }
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

SharedLibrary SharedLibrary::Open(const std::filesystem::path& file, std::string& error) {
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : "unknown error";
        return {};
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::Symbol(const char* name, std::string& error) const {
    if (handle_ == nullptr) {
        error = "library not loaded";
        return nullptr;
    }
    ::dlerror();
    void* symbol = ::dlsym(handle_, name);
    if (symbol == nullptr) {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : std::string("no symbol ") + name;
    }
    return symbol;
}

}  // namespace pointrix

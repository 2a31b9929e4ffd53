#pragma once

#include <filesystem>
#include <string>

namespace pointrix {

// A shared library opened at run time; it stays mapped until the process ends, so code
// still running in it on another thread at exit never loses its text.
class SharedLibrary {
  public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // On failure the result is not Loaded() and error holds the loader's reason.
    static SharedLibrary Open(const std::filesystem::path& file, std::string& error);

    bool Loaded() const { return handle_ != nullptr; }
    // nullptr when the library has no such symbol (error says why).
    void* Symbol(const char* name, std::string& error) const;
    // The named function as a pointer of the caller's type; false (error says why) if absent.
    template <typename Function>
    bool Bind(const char* name, Function*& function, std::string& error) const {
        function = reinterpret_cast<Function*>(Symbol(name, error));
        return function != nullptr;
    }

  private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

}  // namespace pointrix

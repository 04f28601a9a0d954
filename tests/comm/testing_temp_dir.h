// A fresh directory under $TMPDIR, removed with everything in it.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace quill::comm::testing {

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the trailing X's in place, so it needs the string's writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "quill-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            // errno still holds mkdtemp's error here.
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        }
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
            hadOld_ = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // A variable that was set, even to an empty string, gets its old value back; one that was
        // absent is removed.
        if (hadOld_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the caller's name must outlive this object.
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace quill::comm::testing

#pragma once
// A fresh directory under /tmp, removed with its contents when destroyed.
#include <string>

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return mPath; }
    // Full path of a file in the directory.
    std::string file(const std::string& name) const { return mPath + "/" + name; }
    // Writes `content` byte for byte to a file in the directory; returns its path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::string mPath;
};

// Reads a whole file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

// Data file access: plain files or entries of zip archives, read whole into
// memory.
#include "assets/Asset.h"

#include "assets/TUnzip.h"
#include "core/utility.h"

#include <SDL.h>
#include <osgDB/FileUtils>

#include <fstream>
#include <iostream>
#include <new>
#include <sys/stat.h>

namespace
{
bool isRegularFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads a whole regular file into a new buffer; null on any failure or a
// short read. `size` receives the byte count.
char* readPlainFile(const std::string& path, long& size)
{
    if (!isRegularFile(path))
        return nullptr;
    std::ifstream f(path.c_str(), std::ios::in | std::ios::binary);
    if (!f.is_open())
        return nullptr;
    size = Asset::fileSize(f);
    if (size < 0)
        return nullptr;
    char* buffer = new (std::nothrow) char[size > 0 ? size : 1];
    if (!buffer)
        return nullptr;
    if (size > 0)
        f.read(buffer, size);
    if (f.gcount() != size)
    {
        delete[] buffer;
        return nullptr;
    }
    return buffer;
}

enum class ArchiveResult
{
    Ok,
    NotAnArchive,  // no ".zip", archive missing or not readable
    NotContained,  // the archive lacks the entry
    UnzipFailed,
};

// Reads an entry of the archive named in `path` into a new buffer.
ArchiveResult readArchiveEntry(const std::string& path, const char* caller, char*& buffer, long& size)
{
    buffer = nullptr;
    size = 0;
    const size_t zipPos = path.find(".zip");
    if (zipPos == std::string::npos)
        return ArchiveResult::NotAnArchive;
    const std::string archive = path.substr(0, zipPos + 4);
    std::string entryName = path.substr(zipPos + 4);
    stripPrecedingSlashes(entryName);
    if (!osgDB::fileExists(archive))
        return ArchiveResult::NotAnArchive;

    HZIP hz = OpenZip(archive.c_str(), nullptr);
    if (!hz)
        return ArchiveResult::NotAnArchive;

    int index = -1;
    ZIPENTRY entry;
    const ZRESULT found = FindZipItem(hz, entryName.c_str(), false, &index, &entry);
    if (found == ZR_NOTFOUND)
    {
        CloseZipU(hz);
        std::cout << caller << "Can't open file \"" << path << "\" because it is not contained in \""
                  << archive << "\"" << std::endl;
        return ArchiveResult::NotContained;
    }

    // A damaged entry header, or a stated size beyond reason (more than we
    // inflate, more than its compressed bytes can give, or compressed bytes
    // the archive does not hold), is a failed unzip, not an allocation
    // request.
    bool ok = found == ZR_OK && isZipEntrySizePlausible(hz, entry);
    if (found == ZR_OK && !ok)
        std::cout << caller << "\"" << path << "\" claims " << entry.uncompressedSize << " bytes from "
                  << entry.compressedSize << " compressed" << std::endl;
    if (ok)
    {
        buffer = new (std::nothrow) char[entry.uncompressedSize > 0 ? entry.uncompressedSize : 1];
        ok = buffer != nullptr;
    }
    if (ok)
    {
        unsigned int delivered = 0;
        const ZRESULT r = UnzipItem(hz, index, buffer, static_cast<unsigned>(entry.uncompressedSize), &delivered);
        ok = r == ZR_OK && delivered == static_cast<unsigned>(entry.uncompressedSize);
    }
    CloseZipU(hz);
    if (!ok)
    {
        delete[] buffer;
        buffer = nullptr;
        std::cout << caller << "Can't unzip file \"" << path << "\" from \"" << archive << "\"" << std::endl;
        return ArchiveResult::UnzipFailed;
    }
    size = entry.uncompressedSize;
    return ArchiveResult::Ok;
}
} // namespace

int Asset::fileSize(std::ifstream& f)
{
    if (!f.is_open())
        return -1;
    const std::streampos here = f.tellg();
    f.seekg(0, std::ios::end);
    const std::streampos end = f.tellg();
    f.seekg(here);
    if (end < 0 || static_cast<long long>(end) > 0x7FFFFFFFll)
        return -1;
    return static_cast<int>(end);
}

bool Asset::openFileForLoading(const std::string& path, std::stringstream& out)
{
    long size = 0;
    if (char* buffer = readPlainFile(path, size))
    {
        out.write(buffer, size);
        delete[] buffer;
        return true;
    }

    char* buffer = nullptr;
    const ArchiveResult r = readArchiveEntry(path, "openFileForLoading - ", buffer, size);
    if (r == ArchiveResult::Ok)
    {
        out.str(std::string(buffer, static_cast<size_t>(size)));
        delete[] buffer;
        return true;
    }
    if (r != ArchiveResult::NotContained)
        std::cout << "openFileForLoading - Can't open file \"" << path << "\"" << std::endl;
    return false;
}

SDL_RWops* Asset::loadFileIntoRWops(const std::string& path)
{
    if (path.empty())
        return nullptr;

    long size = 0;
    char* buffer = nullptr;
    if (osgDB::fileExists(path))
    {
        buffer = readPlainFile(path, size);
        if (!buffer)
            return nullptr;
    }
    else
    {
        const ArchiveResult r = readArchiveEntry(path, "loadFileIntoRWops - ", buffer, size);
        if (r != ArchiveResult::Ok)
        {
            if (r != ArchiveResult::NotContained)
                std::cout << "loadFileIntoRWops - Can't open file \"" << path << "\"" << std::endl;
            return nullptr;
        }
    }

    SDL_RWops* rw = SDL_RWFromMem(buffer, static_cast<int>(size));
    if (!rw)
        delete[] buffer; // SDL refuses an empty block; do not leak it
    return rw;
}

void Asset::destroyRWops(SDL_RWops* rw)
{
    if (!rw)
        return;
    delete[] reinterpret_cast<char*>(rw->hidden.mem.base);
    SDL_FreeRW(rw);
}

void Asset::concatenateStrings(std::string& out, const std::string& a, const std::string& b)
{
    out = a + b;
}

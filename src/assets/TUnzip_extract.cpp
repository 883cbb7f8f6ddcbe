// Extraction of whole entries to files: to a path under the base directory
// or to an open FILE*.
#include "assets/TUnzip.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unzip.h>

namespace
{
constexpr unsigned int kCopyBufferSize = 16384;

bool isDirectoryEntry(const ZIPENTRY& entry)
{
    return (entry.attributes & 040000) != 0;
}

// Entry names come from the archive, so an output path must not lead out
// of the base directory: it must be relative and have no ".." component.
bool staysInside(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return false;
    size_t begin = 0;
    while (begin <= path.size())
    {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(begin, end - begin, "..") == 0)
            return false;
        begin = end + 1;
    }
    return true;
}

// Makes each directory along `relative` below `base` with mode 0755; the
// last component too when `includeLast`.
bool makeDirectories(const std::string& base, const std::string& relative, bool includeLast)
{
    for (size_t i = 1; i <= relative.size(); ++i)
    {
        if (i < relative.size() && relative[i] != '/')
            continue;
        if (i == relative.size() && !includeLast)
            break;
        if (relative[i - 1] == '/')
            continue; // an empty component
        const std::string dir = base + relative.substr(0, i);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}
} // namespace

ZRESULT TUnzip::setBaseDir(const char* dir)
{
    if (!dir || !*dir)
        return ZR_ARGS;
    std::string base(dir);
    if (base.back() != '/')
        base += '/';
    if (base.size() > 1023)
        return ZR_ARGS;
    mBaseDir = base;
    return ZR_OK;
}

// Inflates the whole entry into `file` and gives the file the entry's times.
// The same checks as for memory hold: a size within reason, every byte
// delivered, and the checksum.
ZRESULT TUnzip::copyEntry(int index, const ZIPENTRY& entry, FILE* file)
{
    if (entry.uncompressedSize < 0 || entry.uncompressedSize > kMaxZipEntrySize)
        return ZR_CORRUPT;
    if (!mCopyBuffer)
    {
        mCopyBuffer = new (std::nothrow) char[kCopyBufferSize];
        if (!mCopyBuffer)
            return ZR_NOALLOC;
    }
    closeCurrent();
    ZRESULT result = positionOn(index);
    if (result != ZR_OK)
        return result;
    unzFile uf = static_cast<unzFile>(mArchive);
    if (unzOpenCurrentFilePassword(uf, mPassword) != UNZ_OK)
        return ZR_CORRUPT;

    long long total = 0;
    for (;;)
    {
        const int got = unzReadCurrentFile(uf, mCopyBuffer, kCopyBufferSize);
        if (got < 0)
        {
            result = got == Z_DATA_ERROR && mPassword ? ZR_PASSWORD : ZR_FLATE;
            break;
        }
        if (got > 0 && std::fwrite(mCopyBuffer, 1, static_cast<size_t>(got), file) != static_cast<size_t>(got))
        {
            result = ZR_WRITE;
            break;
        }
        total += got;
        if (unzeof(uf))
            break;
        if (got == 0)
        {
            result = ZR_FLATE;
            break;
        }
    }
    // Closing the entry at its end checks the checksum.
    const int closed = unzCloseCurrentFile(uf);
    if (result == ZR_OK && closed != UNZ_OK)
        result = ZR_CORRUPT;
    if (result == ZR_OK && total != entry.uncompressedSize)
        result = ZR_MISSIZE;
    if (result == ZR_OK && std::fflush(file) != 0)
        result = ZR_WRITE;
    if (result == ZR_OK)
    {
        // Nothing is written after this, so the times stay. A pipe may
        // refuse them; that is no failure of the extraction.
        const timespec times[2] = {{entry.accessTime, 0}, {entry.modificationTime, 0}};
        futimens(fileno(file), times);
    }
    return result;
}

ZRESULT TUnzip::unzipToFile(int index, FILE* file)
{
    if (index < 0 || index >= mNumEntries)
        return ZR_ARGS;
    ZIPENTRY entry;
    const ZRESULT r = get(index, &entry);
    if (r != ZR_OK)
        return r;
    if (isDirectoryEntry(entry))
        return ZR_OK;
    return copyEntry(index, entry, file);
}

ZRESULT TUnzip::unzipToPath(int index, const char* path)
{
    // Both separators count, as in the names of archives made on Windows.
    std::string relative(path);
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    if (!staysInside(relative))
        return ZR_ARGS;
    if (index < 0 || index >= mNumEntries)
        return ZR_ARGS;
    ZIPENTRY entry;
    ZRESULT r = get(index, &entry);
    if (r != ZR_OK)
        return r;
    if (isDirectoryEntry(entry))
        return makeDirectories(mBaseDir, relative, true) ? ZR_OK : ZR_NOFILE;
    if (!makeDirectories(mBaseDir, relative, false))
        return ZR_NOFILE;

    const std::string full = mBaseDir + relative;
    FILE* file = std::fopen(full.c_str(), "wb");
    if (!file)
        return ZR_NOFILE;
    r = copyEntry(index, entry, file);
    if (std::fclose(file) != 0 && r == ZR_OK)
        r = ZR_WRITE;
    // A file cut short or failing its checksum is not left to pass for
    // the entry.
    if (r != ZR_OK)
        std::remove(full.c_str());
    return r;
}

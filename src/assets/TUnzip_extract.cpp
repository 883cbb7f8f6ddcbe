// Extraction of whole entries to files: to a path under the base directory
// or to an open FILE*.
#include "assets/TUnzip.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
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
// last component too when `includeLast`. A symbolic link below the base
// could lead anywhere, so one met on the way refuses the path (ZR_ARGS) before
// anything is made; any other failure is ZR_NOFILE.
ZRESULT makeDirectories(const std::string& base, const std::string& relative, bool includeLast)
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
        struct stat st;
        if (lstat(dir.c_str(), &st) != 0)
        {
            if (errno != ENOENT || (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) ||
                lstat(dir.c_str(), &st) != 0)
                return ZR_NOFILE;
        }
        if (S_ISLNK(st.st_mode))
            return ZR_ARGS;
        if (!S_ISDIR(st.st_mode))
            return ZR_NOFILE;
    }
    return ZR_OK;
}

// Opens `path` for writing, made or emptied; a symbolic link there is not
// followed but refused (ZR_ARGS).
ZRESULT createFile(const std::string& path, FILE** file)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == ELOOP ? ZR_ARGS : ZR_NOFILE;
    *file = fdopen(fd, "wb");
    if (!*file)
    {
        ::close(fd);
        return ZR_NOFILE;
    }
    return ZR_OK;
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
        return makeDirectories(mBaseDir, relative, true);
    r = makeDirectories(mBaseDir, relative, false);
    if (r != ZR_OK)
        return r;

    const std::string full = mBaseDir + relative;
    FILE* file = nullptr;
    r = createFile(full, &file);
    if (r != ZR_OK)
        return r;
    r = copyEntry(index, entry, file);
    if (std::fclose(file) != 0 && r == ZR_OK)
        r = ZR_WRITE;
    // A file cut short or failing its checksum is not left to pass for
    // the entry.
    if (r != ZR_OK)
        std::remove(full.c_str());
    return r;
}

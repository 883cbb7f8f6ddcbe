#pragma once
// A small reader for zip archives over minizip and zlib: find an entry by
// name and inflate it into memory, a file or an open FILE*. Data paths of
// the form "x.zip/entry" are served through it.
#include <cstdio>
#include <ctime>
#include <string>

typedef unsigned long ZRESULT;

// Result codes; 0 is success.
enum : ZRESULT
{
    ZR_OK = 0x00000000,
    ZR_NODUPH = 0x00000100,
    ZR_NOFILE = 0x00000200,
    ZR_NOALLOC = 0x00000300,
    ZR_WRITE = 0x00000400,
    ZR_NOTFOUND = 0x00000500,
    ZR_MORE = 0x00000600,
    ZR_CORRUPT = 0x00000700,
    ZR_READ = 0x00000800,
    ZR_PASSWORD = 0x00001000,
    ZR_ARGS = 0x00010000,
    ZR_NOTMMAP = 0x00020000,
    ZR_MEMSIZE = 0x00030000,
    ZR_FAILED = 0x00040000,
    ZR_ENDED = 0x00050000,
    ZR_MISSIZE = 0x00060000,
    ZR_PARTIALUNZ = 0x00070000,
    ZR_ZMODE = 0x00080000,
    ZR_NOTINITED = 0x01000000,
    ZR_SEEK = 0x02000000,
    ZR_NOCHANGE = 0x04000000,
    ZR_FLATE = 0x05000000,
    ZR_RECENT = 0x00000001, // for FormatZipMessageU: the last result
};

// The largest entry we agree to inflate, into memory or to a file.
constexpr long kMaxZipEntrySize = 256L * 1024 * 1024;
// Deflate turns one stored byte into at most about 1032; an entry that
// claims more than that of its compressed size is damaged.
constexpr long kMaxZipExpansion = 1032;

struct ZIPENTRY
{
    int index = -1;
    char name[1024] = {0};
    unsigned int attributes = 0;
    time_t accessTime = 0, creationTime = 0, modificationTime = 0;
    int compressedSize = 0;
    int uncompressedSize = 0;
};

class TUnzip;
struct LUFILE;

// Handle over one open archive.
struct HZIP__
{
    unsigned int kind; // 1 = reader
    TUnzip* unzip;
};
typedef HZIP__* HZIP;

HZIP OpenZip(const char* archivePath, const char* password);
// An archive held in memory; the block must outlive the handle.
HZIP OpenZip(const void* data, unsigned int length, const char* password);
// An archive starting at the file's current position; the file stays the
// caller's to close, after the handle.
HZIP OpenZip(FILE* file, const char* password);
ZRESULT FindZipItem(HZIP hz, const char* name, bool ignoreCase, int* index, ZIPENTRY* entry);
ZRESULT GetZipItem(HZIP hz, int index, ZIPENTRY* entry);
// Inflates at most `length` bytes of the entry into `buffer`. ZR_OK when the
// entry ended in this call and its checksum matched, ZR_MORE when there is
// more to read (call again with the same index). `delivered` (optional)
// receives the number of bytes written.
ZRESULT UnzipItem(HZIP hz, int index, void* buffer, unsigned int length, unsigned int* delivered = nullptr);
// Writes the whole entry to `path` under the base directory, making the
// directories along it; a directory entry just makes the directory. An
// absolute path, one with a ".." component, and one meeting a symbolic link
// below the base directory (on the way or as the file itself) are refused
// with ZR_ARGS and nothing is written; a failed extraction leaves no file.
ZRESULT UnzipItem(HZIP hz, int index, const char* path);
// Writes the whole entry at the file's position (nothing for a directory).
ZRESULT UnzipItem(HZIP hz, int index, FILE* file);
// Where relative output paths lead; the current directory at opening.
ZRESULT SetUnzipBaseDir(HZIP hz, const char* dir);
ZRESULT CloseZipU(HZIP hz);
unsigned int FormatZipMessageU(ZRESULT code, char* buffer, unsigned int length);
bool IsZipHandleU(HZIP hz);

// Whether an entry's stated size is one we agree to inflate and its
// compressed bytes can give, and whether the archive really holds those
// compressed bytes after the entry's data starts: a buffer of that size may
// then be made for it. Every reader asks this before allocating.
bool isZipEntrySizePlausible(HZIP hz, const ZIPENTRY& entry);

// The reads and seeks the readers of archive files have made on the file on
// this thread so far (each may be a system call): a measure of the work a
// lookup costs, for tests.
unsigned long long zipFileAccessCount();

// Applies the archive-name cleaning rule (drive prefixes, leading
// separators, "/../" jumps) and returns a pointer into `stored`.
const char* cleanZipEntryName(const char* stored);

// The reader behind a handle.
class TUnzip
{
public:
    explicit TUnzip(const char* password);
    ~TUnzip();
    TUnzip(const TUnzip&) = delete;
    TUnzip& operator=(const TUnzip&) = delete;

    // Takes the source over, also when opening fails.
    ZRESULT open(LUFILE* source);
    ZRESULT get(int index, ZIPENTRY* entry);
    ZRESULT find(const char* name, bool ignoreCase, int* index, ZIPENTRY* entry);
    ZRESULT unzip(int index, void* buffer, unsigned int length, unsigned int* delivered);
    ZRESULT unzipToPath(int index, const char* path);
    ZRESULT unzipToFile(int index, FILE* file);
    ZRESULT setBaseDir(const char* dir);
    ZRESULT close();
    // Whether the archive holds the entry's stated compressed bytes.
    bool holdsCompressedBytes(const ZIPENTRY& entry);

private:
    ZRESULT positionOn(int index);
    void closeCurrent();
    ZRESULT copyEntry(int index, const ZIPENTRY& entry, FILE* file);

    LUFILE* mSource = nullptr;
    void* mArchive = nullptr; // unzFile
    int mCurrentEntry = -1;   // entry open for streaming
    ZIPENTRY mCachedEntry;    // index -1 when none
    unsigned long long mCachedDataStart = 0; // where its compressed bytes start
    char* mPassword = nullptr;
    long mNumEntries = 0;
    char* mCopyBuffer = nullptr; // made by the first extraction to a file
    std::string mBaseDir;        // ends in '/'
};

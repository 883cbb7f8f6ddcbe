#pragma once
// A small reader for zip archives over minizip and zlib: find an entry by
// name and inflate it into memory. Data paths of the form "x.zip/entry" are
// served through it. Nothing here writes to disk.
#include <ctime>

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

// The largest entry we agree to inflate into memory.
constexpr long kMaxZipEntrySize = 256L * 1024 * 1024;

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

// Handle over one open archive.
struct HZIP__
{
    unsigned int kind; // 1 = reader
    TUnzip* unzip;
};
typedef HZIP__* HZIP;

HZIP OpenZip(const char* archivePath, const char* password);
ZRESULT FindZipItem(HZIP hz, const char* name, bool ignoreCase, int* index, ZIPENTRY* entry);
ZRESULT GetZipItem(HZIP hz, int index, ZIPENTRY* entry);
// Inflates at most `length` bytes of the entry into `buffer`. ZR_OK when the
// entry ended in this call and its checksum matched, ZR_MORE when there is
// more to read (call again with the same index). `delivered` (optional)
// receives the number of bytes written.
ZRESULT UnzipItem(HZIP hz, int index, void* buffer, unsigned int length, unsigned int* delivered = nullptr);
ZRESULT CloseZipU(HZIP hz);
unsigned int FormatZipMessageU(ZRESULT code, char* buffer, unsigned int length);
bool IsZipHandleU(HZIP hz);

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

    ZRESULT open(const char* path);
    ZRESULT get(int index, ZIPENTRY* entry);
    ZRESULT find(const char* name, bool ignoreCase, int* index, ZIPENTRY* entry);
    ZRESULT unzip(int index, void* buffer, unsigned int length, unsigned int* delivered);
    ZRESULT close();

private:
    ZRESULT positionOn(int index);
    void closeCurrent();

    void* mArchive = nullptr; // unzFile
    int mCurrentEntry = -1;   // entry open for streaming
    ZIPENTRY mCachedEntry;    // index -1 when none
    char* mPassword = nullptr;
    long mNumEntries = 0;
};

/*
 * Reads zip archives through minizip over an LUFILE byte source, behind handle functions. OpenZip
 * wraps a path, memory block or FILE* in an LUFILE, and TUnzip::open counts the entries the
 * directory really holds. GetZipItem and FindZipItem position minizip by walking from the first
 * entry and cache the last entry read. UnzipItem streams one entry across calls, keeping it open
 * in mCurrentEntry until its end or an error. Each OpenZip and each handle call that returns a
 * ZRESULT stores that result in the thread-local lasterrorU, which FormatZipMessageU reads for
 * ZR_RECENT.
 */
#include "assets/TUnzip.h"

#include "assets/TUnzipLocal.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <strings.h>
#include <unistd.h>
#include <unzip.h>

namespace
{
// Written by every handle call; thread-local so the loading, main and music
// threads do not race on it.
thread_local ZRESULT lasterrorU = ZR_OK;

// The high 16 bits are the DOS date (year since 1980 in 7 bits, month 1-12 in 4, day in 5); the
// low 16 bits are the time (hours in 5, minutes in 6, seconds halved in 5). For example, clock
// 0x6C2F gives hour 13, minute 33 and second 15*2 = 30.
time_t dosDateToTime(unsigned long dosDate)
{
    struct tm t;
    std::memset(&t, 0, sizeof(t));
    const unsigned date = static_cast<unsigned>(dosDate >> 16);
    const unsigned clock = static_cast<unsigned>(dosDate & 0xFFFF);
    t.tm_year = static_cast<int>(((date >> 9) & 0x7F) + 80);
    t.tm_mon = static_cast<int>(((date >> 5) & 0x0F)) - 1;
    t.tm_mday = static_cast<int>(date & 0x1F);
    t.tm_hour = static_cast<int>((clock >> 11) & 0x1F);
    t.tm_min = static_cast<int>((clock >> 5) & 0x3F);
    t.tm_sec = static_cast<int>((clock & 0x1F) * 2);
    // With -1, mktime decides daylight saving itself; the stamp is taken as local time.
    t.tm_isdst = -1;
    return mktime(&t);
}

// Zip stores integers little-endian: the bytes 01 02 03 04 give 0x04030201.
unsigned long readLE32(const unsigned char* p)
{
    return static_cast<unsigned long>(p[0]) | (static_cast<unsigned long>(p[1]) << 8) |
           (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

// Applies an extended-timestamp ("UT") block of a local extra field, if any.
// Every length is checked before it is read.
void applyExtendedTimestamp(const unsigned char* extra, int size, ZIPENTRY* entry)
{
    int pos = 0;
    while (pos + 4 <= size)
    {
        // Each block is a 2-byte tag and a 2-byte length, both little-endian, followed by that
        // many data bytes.
        const unsigned tag = extra[pos] | (extra[pos + 1] << 8);
        const int blockSize = extra[pos + 2] | (extra[pos + 3] << 8);
        const int dataStart = pos + 4;
        if (dataStart + blockSize > size)
            return;
        if (tag == 0x5455 && blockSize >= 1) // "UT"
        {
            // Flag bits 0, 1 and 2 say which of modification, access and creation time follow, in
            // that order, as 32-bit Unix seconds. A flagged time the block is too short to hold is
            // skipped, and because p then does not advance, every later time is skipped too.
            const unsigned char flags = extra[dataStart];
            int p = dataStart + 1;
            const int end = dataStart + blockSize;
            if ((flags & 1) && p + 4 <= end)
            {
                entry->modificationTime = static_cast<time_t>(readLE32(extra + p));
                p += 4;
            }
            if ((flags & 2) && p + 4 <= end)
            {
                entry->accessTime = static_cast<time_t>(readLE32(extra + p));
                p += 4;
            }
            if ((flags & 4) && p + 4 <= end)
                entry->creationTime = static_cast<time_t>(readLE32(extra + p));
            // Only the first UT block is used.
            return;
        }
        pos = dataStart + blockSize;
    }
}
} // namespace

// Repeats until no rule applies, so mixed prefixes all go. For example, "C:/a/../b.txt" becomes
// "/a/../b.txt", then "a/../b.txt", then "b.txt"; the part before a jump is dropped, not resolved.
const char* cleanZipEntryName(const char* stored)
{
    const char* name = stored;
    for (;;)
    {
        // Testing name[0] first keeps an empty string from being read past its terminator.
        if (name[0] != 0 && name[1] == ':')
        {
            name += 2;
            continue;
        }
        if (name[0] == '\\' || name[0] == '/')
        {
            name += 1;
            continue;
        }
        const char* jump = std::strstr(name, "\\..\\");
        if (!jump)
            jump = std::strstr(name, "\\../");
        if (!jump)
            jump = std::strstr(name, "/../");
        if (!jump)
            jump = std::strstr(name, "/..\\");
        if (jump)
        {
            name = jump + 4;
            continue;
        }
        return name;
    }
}

// The products are taken in long long so that a large compressed size times 1032 cannot overflow.
// For example, a claimed 2097152 uncompressed bytes needs at least 2033 compressed bytes. An
// uncompressed size of -1, which get stores for sizes above INT_MAX, fails the first test.
bool isZipEntrySizePlausible(HZIP hz, const ZIPENTRY& entry)
{
    // Both sizes are only claims of the directory: the compressed one is
    // checked against the archive's length, or a small archive could ask
    // for the largest buffer we allow.
    return IsZipHandleU(hz) && entry.uncompressedSize >= 0 && entry.uncompressedSize <= kMaxZipEntrySize &&
           entry.compressedSize >= 0 &&
           static_cast<long long>(entry.uncompressedSize) <=
               static_cast<long long>(entry.compressedSize) * kMaxZipExpansion &&
           hz->unzip->holdsCompressedBytes(entry);
}

// Copies the password so the caller's string need not outlive the reader; a null password leaves
// mPassword null, and it is handed on as such when an entry is opened.
TUnzip::TUnzip(const char* password)
{
    if (password)
    {
        mPassword = new char[std::strlen(password) + 1];
        std::strcpy(mPassword, password);
    }
}

// close runs first because it releases the minizip handle and the source; the owned buffers are
// freed after it.
TUnzip::~TUnzip()
{
    close();
    delete[] mPassword;
    delete[] mCopyBuffer;
}

// mSource is taken before any check, so on every failure path the source is still released by a
// later close or by the destructor.
ZRESULT TUnzip::open(LUFILE* source)
{
    close();
    mSource = source;
    if (!source)
        return ZR_NOFILE;
    zlib_filefunc64_def functions;
    fillLufileFunctions(&functions);
    unzFile uf = unzOpen2_64(source, &functions);
    if (!uf)
        return ZR_NOFILE;
    unz_global_info64 info;
    if (unzGetGlobalInfo64(uf, &info) != UNZ_OK)
    {
        // mArchive is not yet set here, so close() would not see this handle; it must be closed
        // now.
        unzClose(uf);
        return ZR_NOFILE;
    }
    mArchive = uf;
    // The end record's count is only a claim: a damaged archive may promise
    // tens of thousands of entries it does not hold, and a walk over them by
    // index would step through the directory again for each. The count is
    // what the directory really holds.
    const unsigned long long stated = info.number_entry;
    long held = 0;
    // Counting also stops at the stated number, so the smaller of claim and reality wins. A claim
    // of 3 over 5 entries gives 3, and a claim of 5 over 3 entries gives 3.
    for (int r = unzGoToFirstFile(uf); r == UNZ_OK && static_cast<unsigned long long>(held) < stated;
         r = unzGoToNextFile(uf))
        ++held;
    if (static_cast<unsigned long long>(held) != stated)
        std::cout << "TUnzip - the archive claims " << stated << " entries but holds " << held << std::endl;
    mNumEntries = held;

    char cwd[1024];
    // If getcwd fails, for example because the path does not fit the buffer, the base becomes "."
    // and the appended '/' makes it "./".
    mBaseDir = getcwd(cwd, sizeof(cwd) - 1) ? cwd : ".";
    if (mBaseDir.back() != '/')
        mBaseDir += '/';
    return ZR_OK;
}

// A value other than -1 means minizip has an entry open for streaming; closing it drops its unread
// rest. get, find and unzip call this before moving minizip.
void TUnzip::closeCurrent()
{
    if (mCurrentEntry != -1)
    {
        unzCloseCurrentFile(static_cast<unzFile>(mArchive));
        mCurrentEntry = -1;
    }
}

// Resetting the cached entry keeps a reopened archive from answering with an entry of the previous
// one.
ZRESULT TUnzip::close()
{
    closeCurrent();
    if (mArchive)
    {
        unzClose(static_cast<unzFile>(mArchive));
        mArchive = nullptr;
    }
    lufclose(mSource);
    mSource = nullptr;
    mCachedEntry = ZIPENTRY();
    return ZR_OK;
}

// minizip only steps forward, so reaching entry n costs n steps from the first; reading every
// entry by index is therefore quadratic. The bound is the real count found by open.
ZRESULT TUnzip::positionOn(int index)
{
    unzFile uf = static_cast<unzFile>(mArchive);
    if (index < 0 || index >= mNumEntries)
        return ZR_ARGS;
    if (unzGoToFirstFile(uf) != UNZ_OK)
        return ZR_CORRUPT;
    for (int i = 0; i < index; ++i)
        if (unzGoToNextFile(uf) != UNZ_OK)
            return ZR_CORRUPT;
    return ZR_OK;
}

// Index -1 asks for the number of entries, returned in the index field of an otherwise empty
// record.
ZRESULT TUnzip::get(int index, ZIPENTRY* entry)
{
    if (index == -1)
    {
        // The count of entries, as a record.
        ZIPENTRY count;
        count.index = static_cast<int>(mNumEntries);
        *entry = count;
        return ZR_OK;
    }
    // The cache's "none" value, -1, never matches here, because index -1 has already been handled
    // above.
    if (index == mCachedEntry.index)
    {
        *entry = mCachedEntry;
        return ZR_OK;
    }
    // The next unzip call on an entry that was being streamed reopens it from its first byte.
    closeCurrent();
    ZRESULT r = positionOn(index);
    if (r != ZR_OK)
        return r;

    unzFile uf = static_cast<unzFile>(mArchive);
    unz_file_info64 info;
    char stored[1024];
    // Leave room for the terminator: minizip does not add one when the name
    // fills the buffer.
    if (unzGetCurrentFileInfo64(uf, &info, stored, sizeof(stored) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ZR_CORRUPT;
    // A name longer than the buffer is kept cut to its first 1023 bytes.
    stored[sizeof(stored) - 1] = 0;
    if (info.size_filename < sizeof(stored))
        stored[info.size_filename] = 0;

    ZIPENTRY e;
    e.index = index;
    // strncpy never writes the last byte of e.name, which starts as zero, so the copy stays
    // terminated.
    std::strncpy(e.name, cleanZipEntryName(stored), sizeof(e.name) - 1);

    // The high byte of "version made by" names the host system whose attribute layout external_fa
    // follows.
    const unsigned host = static_cast<unsigned>(info.version >> 8);
    const unsigned long external = info.external_fa;
    bool readOnly, directory;
    // For these hosts the low byte holds DOS-style flags (bit 0 read-only, bit 4 directory). For
    // the others the high 16 bits are a Unix mode: 0x00800000 is its owner-write bit and
    // 0x40000000 its 0x4000 directory bit.
    if (host == 0 || host == 7 || host == 11 || host == 14)
    {
        readOnly = (external & 0x1) != 0;
        directory = (external & 0x10) != 0;
    }
    else
    {
        readOnly = (external & 0x00800000) == 0;
        directory = (external & 0x40000000) != 0;
    }
    // The mode always comes from the upper half; then 040000 (directory type) and 0200 (owner
    // write) are made to agree with the flags. For example, external 0x81A40000 gives mode
    // 0100644, not a directory and writable, so it is left unchanged.
    unsigned attr = static_cast<unsigned>(external >> 16);
    if (directory)
        attr |= 040000;
    if (readOnly)
        attr &= ~0200u;
    e.attributes = attr;

    // All three times start as the directory's DOS stamp; a UT block then replaces the ones it
    // carries.
    const time_t t = dosDateToTime(info.dosDate);
    e.accessTime = e.creationTime = e.modificationTime = t;

    // Opening the entry checks its local header; its extra field may hold
    // better time stamps.
    if (unzOpenCurrentFile(uf) != UNZ_OK)
        return ZR_CORRUPT;
    // This is the source offset where the entry's compressed bytes begin, read while the entry is
    // open; holdsCompressedBytes measures from it.
    const unsigned long long dataStart = unzGetCurrentFileZStreamPos64(uf);
    unsigned char extra[1024];
    // The call returns the number of bytes copied or a negative error code.
    const int extraSize = unzGetLocalExtrafield(uf, extra, sizeof(extra));
    // The entry is closed before any return, since mCurrentEntry stays -1 and nothing else would
    // track it as open.
    unzCloseCurrentFile(uf);
    if (extraSize < 0)
        return ZR_READ;
    applyExtendedTimestamp(extra, extraSize, &e);

    e.compressedSize = static_cast<int>(info.compressed_size);
    // A size above INT_MAX is stored as -1, which isZipEntrySizePlausible rejects.
    e.uncompressedSize = info.uncompressed_size > 0x7FFFFFFFull ? -1 : static_cast<int>(info.uncompressed_size);
    mCachedEntry = e;
    mCachedDataStart = dataStart;
    *entry = e;
    return ZR_OK;
}

// Calls get to set mCachedDataStart for this entry (taken from the cache when it was the last
// read), then compares the claimed size with the bytes after that offset. For example, data
// starting at 100 in a 1000-byte source can hold at most 900 compressed bytes.
bool TUnzip::holdsCompressedBytes(const ZIPENTRY& entry)
{
    ZIPENTRY current;
    if (entry.index < 0 || entry.compressedSize < 0 || get(entry.index, &current) != ZR_OK)
        return false;
    const unsigned long long length = mSource->length;
    // A start at or past the end gives 0 instead of a wrapped unsigned difference.
    const unsigned long long held = mCachedDataStart < length ? length - mCachedDataStart : 0;
    return static_cast<unsigned long long>(entry.compressedSize) <= held;
}

// Compares the raw stored names, not the cleaned names get reports; the first match in directory
// order wins.
ZRESULT TUnzip::find(const char* name, bool ignoreCase, int* index, ZIPENTRY* entry)
{
    closeCurrent();
    unzFile uf = static_cast<unzFile>(mArchive);
    int found = -1;
    int i = 0;
    // i counts steps from the first entry, the same index positionOn walks to.
    for (int r = unzGoToFirstFile(uf); r == UNZ_OK; r = unzGoToNextFile(uf), ++i)
    {
        char stored[1024];
        unz_file_info64 info;
        // An entry whose header cannot be read ends the search, which then reports ZR_NOTFOUND.
        if (unzGetCurrentFileInfo64(uf, &info, stored, sizeof(stored) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        stored[sizeof(stored) - 1] = 0;
        if (info.size_filename < sizeof(stored))
            stored[info.size_filename] = 0;
        const bool same = ignoreCase ? strcasecmp(stored, name) == 0 : std::strcmp(stored, name) == 0;
        if (same)
        {
            found = i;
            break;
        }
    }
    // On a miss the outputs are still filled: index becomes -1, and entry becomes an empty record
    // with index -1.
    if (found < 0)
    {
        if (index)
            *index = -1;
        if (entry)
        {
            *entry = ZIPENTRY();
            entry->index = -1;
        }
        return ZR_NOTFOUND;
    }
    ZIPENTRY e;
    // get walks from the first entry again to fill and cache the full record.
    ZRESULT r = get(found, &e);
    if (r != ZR_OK)
        return r;
    if (index)
        *index = found;
    if (entry)
        *entry = e;
    return ZR_OK;
}

// The first call for an index opens that entry with the password. Later calls with the same index
// continue where the previous one stopped. A different index abandons the open entry.
ZRESULT TUnzip::unzip(int index, void* buffer, unsigned int length, unsigned int* delivered)
{
    unzFile uf = static_cast<unzFile>(mArchive);
    if (delivered)
        *delivered = 0;
    if (index != mCurrentEntry)
    {
        closeCurrent();
        if (index < 0 || index >= mNumEntries)
            return ZR_ARGS;
        ZRESULT r = positionOn(index);
        if (r != ZR_OK)
            return r;
        if (unzOpenCurrentFilePassword(uf, mPassword) != UNZ_OK)
            return ZR_CORRUPT;
        mCurrentEntry = index;
    }

    const int got = unzReadCurrentFile(uf, buffer, length);
    if (got <= 0)
    {
        closeCurrent();
        // A wrong password shows as a data error of the inflater.
        if (got == Z_DATA_ERROR && mPassword)
            return ZR_PASSWORD;
        return ZR_FLATE;
    }
    if (delivered)
        *delivered = static_cast<unsigned>(got);

    // unzeof is tested after the read, so the call that takes the last bytes already returns
    // ZR_OK. For example, a 100-byte entry read 64 bytes at a time gives ZR_MORE with 64, then
    // ZR_OK with 36.
    if (unzeof(uf))
    {
        // The end of the entry: the checksum is checked when it is closed.
        const int closeResult = unzCloseCurrentFile(uf);
        // Cleared whatever the close result, so the next call opens the entry afresh.
        mCurrentEntry = -1;
        return closeResult == UNZ_OK ? ZR_OK : ZR_CORRUPT;
    }
    return ZR_MORE;
}

namespace
{
// open's result becomes lasterrorU. On failure, deleting the reader releases the source it has
// already taken over.
HZIP openSource(LUFILE* source, const char* password)
{
    TUnzip* unzip = new TUnzip(password);
    lasterrorU = unzip->open(source);
    if (lasterrorU != ZR_OK)
    {
        delete unzip;
        return nullptr;
    }
    // kind 1 marks a reader handle; checkHandle and IsZipHandleU test for it.
    return new HZIP__{1, unzip};
}
} // namespace

HZIP OpenZip(const char* archivePath, const char* password)
{
    if (!archivePath)
    {
        lasterrorU = ZR_ARGS;
        return nullptr;
    }
    FILE* file = std::fopen(archivePath, "rb");
    if (!file)
    {
        lasterrorU = ZR_NOFILE;
        return nullptr;
    }
    // The file was opened here, so mustClose hands it to the source, which is closed together with
    // the reader.
    LUFILE* source = lufopenFile(file, true);
    if (!source)
    {
        // No source took the file over, so it is closed here.
        std::fclose(file);
        lasterrorU = ZR_NOALLOC;
        return nullptr;
    }
    return openSource(source, password);
}

HZIP OpenZip(const void* data, unsigned int length, const char* password)
{
    if (!data)
    {
        lasterrorU = ZR_ARGS;
        return nullptr;
    }
    LUFILE* source = lufopenMemory(data, length);
    if (!source)
    {
        lasterrorU = ZR_NOALLOC;
        return nullptr;
    }
    return openSource(source, password);
}

HZIP OpenZip(FILE* file, const char* password)
{
    if (!file)
    {
        lasterrorU = ZR_ARGS;
        return nullptr;
    }
    // mustClose is false, so closing the handle leaves the caller's FILE open.
    LUFILE* source = lufopenFile(file, false);
    if (!source)
    {
        lasterrorU = ZR_NOALLOC;
        return nullptr;
    }
    return openSource(source, password);
}

namespace
{
// A null handle is a caller error; any kind other than 1 is reported as ZR_ZMODE.
ZRESULT checkHandle(HZIP hz)
{
    if (!hz)
        return ZR_ARGS;
    if (hz->kind != 1)
        return ZR_ZMODE;
    return ZR_OK;
}
} // namespace

ZRESULT FindZipItem(HZIP hz, const char* name, bool ignoreCase, int* index, ZIPENTRY* entry)
{
    // Each wrapper checks the handle and any pointer it needs, then records the result in
    // lasterrorU.
    lasterrorU = checkHandle(hz);
    if (lasterrorU == ZR_OK)
        lasterrorU = name ? hz->unzip->find(name, ignoreCase, index, entry) : ZR_ARGS;
    return lasterrorU;
}

ZRESULT GetZipItem(HZIP hz, int index, ZIPENTRY* entry)
{
    lasterrorU = checkHandle(hz);
    if (lasterrorU == ZR_OK)
        lasterrorU = entry ? hz->unzip->get(index, entry) : ZR_ARGS;
    return lasterrorU;
}

ZRESULT UnzipItem(HZIP hz, int index, void* buffer, unsigned int length, unsigned int* delivered)
{
    lasterrorU = checkHandle(hz);
    if (lasterrorU == ZR_OK)
        lasterrorU = buffer ? hz->unzip->unzip(index, buffer, length, delivered) : ZR_ARGS;
    return lasterrorU;
}

ZRESULT UnzipItem(HZIP hz, int index, const char* path)
{
    lasterrorU = checkHandle(hz);
    if (lasterrorU == ZR_OK)
        lasterrorU = path ? hz->unzip->unzipToPath(index, path) : ZR_ARGS;
    return lasterrorU;
}

ZRESULT UnzipItem(HZIP hz, int index, FILE* file)
{
    lasterrorU = checkHandle(hz);
    if (lasterrorU == ZR_OK)
        lasterrorU = file ? hz->unzip->unzipToFile(index, file) : ZR_ARGS;
    return lasterrorU;
}

ZRESULT SetUnzipBaseDir(HZIP hz, const char* dir)
{
    lasterrorU = checkHandle(hz);
    if (lasterrorU == ZR_OK)
        lasterrorU = hz->unzip->setBaseDir(dir);
    return lasterrorU;
}

// Deleting the reader closes its archive and source; the handle itself is freed too, so it must
// not be used afterwards.
ZRESULT CloseZipU(HZIP hz)
{
    lasterrorU = checkHandle(hz);
    if (lasterrorU != ZR_OK)
        return lasterrorU;
    delete hz->unzip;
    delete hz;
    return ZR_OK;
}

// Unlike checkHandle, this also requires a reader behind the handle, and it leaves lasterrorU
// untouched.
bool IsZipHandleU(HZIP hz)
{
    return hz && hz->kind == 1 && hz->unzip;
}

// Returns the full message length whatever the buffer size, so a call with a null buffer can size
// one. For example, "Success" into a 4-byte buffer copies "Suc" and returns 7.
unsigned int FormatZipMessageU(ZRESULT code, char* buffer, unsigned int length)
{
    // ZR_RECENT reads the thread-local lasterrorU, so it reflects only calls made on the calling
    // thread.
    if (code == ZR_RECENT)
        code = lasterrorU;
    const char* text = "unknown zip result code";
    switch (code)
    {
    case ZR_OK: text = "Success"; break;
    case ZR_NODUPH: text = "Culdn't duplicate handle"; break;
    case ZR_NOFILE: text = "Couldn't create/open file"; break;
    case ZR_NOALLOC: text = "Failed to allocate memory"; break;
    case ZR_WRITE: text = "Error writing to file"; break;
    case ZR_NOTFOUND: text = "File not found in the zipfile"; break;
    case ZR_MORE: text = "Still more data to unzip"; break;
    case ZR_CORRUPT: text = "Zipfile is corrupt or not a zipfile"; break;
    case ZR_READ: text = "Error reading file"; break;
    case ZR_PASSWORD: text = "Correct password required"; break;
    case ZR_ARGS: text = "Caller: faulty arguments"; break;
    case ZR_NOTMMAP: text = "Caller: can only get memory of a memory zipfile"; break;
    case ZR_MEMSIZE: text = "Caller: not enough space allocated for memory zipfile"; break;
    case ZR_FAILED: text = "Caller: there was a previous error"; break;
    case ZR_ENDED: text = "Caller: additions to the zip have already been ended"; break;
    case ZR_MISSIZE: text = "Zip-bug: the anticipated size turned out wrong"; break;
    case ZR_PARTIALUNZ: text = "Caller: the file had already been partially unzipped"; break;
    case ZR_ZMODE: text = "Caller: mixing creation and opening of zip"; break;
    case ZR_NOTINITED: text = "Zip-bug: internal initialisation not completed"; break;
    case ZR_SEEK: text = "Zip-bug: trying to seek the unseekable"; break;
    case ZR_NOCHANGE: text = "Zip-bug: tried to change mind, but not allowed"; break;
    case ZR_FLATE: text = "Zip-bug: an internal error during flation"; break;
    default: break;
    }
    const unsigned int len = static_cast<unsigned int>(std::strlen(text));
    if (buffer && length > 0)
    {
        const unsigned int n = len < length - 1 ? len : length - 1;
        std::memcpy(buffer, text, n);
        buffer[n] = 0;
    }
    return len;
}

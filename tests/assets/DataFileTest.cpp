/*
 * Tests two things: Asset's loaders, which read a plain file or an entry addressed as
 * "archive.zip/entry" into a stream (openFileForLoading) or an SDL memory stream
 * (loadFileIntoRWops, freed with destroyRWops), and the zip reader's handle API beneath them.
 * Archives are built with minizip's writer or the zip command, then patched byte by byte at known
 * header offsets to damage sizes, checksums and entry counts. Handle tests follow one call order:
 * OpenZip, then GetZipItem or FindZipItem to get an index, then UnzipItem to a buffer, a FILE* or
 * a path under SetUnzipBaseDir, then CloseZipU. CaptureLog counts the lines each failure writes to
 * std::cout, and zipFileAccessCount bounds the file reads and seeks a lookup takes.
 */
#include "assets/Asset.h"
#include "assets/TUnzip.h"

#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

namespace
{
// One entry for makeZip. deflate false stores the content uncompressed, so its bytes appear
// verbatim in the archive, which the patching tests rely on.
struct ZipItem
{
    std::string name;
    std::string content;
    bool deflate;
};

// Writes an archive with minizip's writer.
void makeZip(const std::string& path, const std::vector<ZipItem>& items)
{
    // APPEND_STATUS_CREATE starts a new archive at path.
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const ZipItem& item : items)
    {
        // The zeroed info gives every entry zero date and attribute fields.
        zip_fileinfo info;
        std::memset(&info, 0, sizeof(info));
        // Method 0 with level 0 stores the entry; otherwise it is deflated at the default level.
        ASSERT_EQ(zipOpenNewFileInZip(zf, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      item.deflate ? Z_DEFLATED : 0, item.deflate ? Z_DEFAULT_COMPRESSION : 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, item.content.data(), static_cast<unsigned>(item.content.size())), ZIP_OK);
        // Each entry is closed before the next one is opened.
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory and the end record. Without them the readers below find
    // no entries.
    zipClose(zf, nullptr);
}

// Captures what the code under test writes to std::cout.
struct CaptureLog
{
    std::ostringstream text;
    std::streambuf* old;
    // Swaps cout's buffer for the string's and keeps the old one. The destructor puts it back, so
    // the object must not outlive the test scope.
    CaptureLog() : old(std::cout.rdbuf(text.rdbuf())) {}
    ~CaptureLog() { std::cout.rdbuf(old); }
    // Counts overlapping matches, because the search resumes one character after each hit. For
    // example, "aa" in "aaa" counts 2.
    int count(const std::string& what) const
    {
        int n = 0;
        const std::string s = text.str();
        for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
            ++n;
        return n;
    }
};

std::string binaryContent()
{
    // Holds NULs, a lone LF and a CR LF. Building the string with an explicit length keeps the
    // embedded NULs, and sizeof - 1 drops only the literal's terminator, so the tests catch both
    // truncation and newline translation.
    static const char bytes[] = "a\0b\0\0c\nline two\r\n";
    return std::string(bytes, sizeof(bytes) - 1);
}

// Returns 40000 bytes in the range 0 to 250; for example, i = 1 gives 7919 % 251 = 138. That is
// four 10000-byte parts in the chunked read test.
std::string bigContent()
{
    std::string s;
    for (int i = 0; i < 40000; ++i)
        s += static_cast<char>((i * 7919) % 251);
    return s;
}

// Reads a whole SDL stream by its reported size. The read is skipped for size 0, where there is
// nothing to fetch.
std::string rwContent(SDL_RWops* rw)
{
    const Sint64 size = SDL_RWsize(rw);
    std::string s(static_cast<size_t>(size), '\0');
    if (size > 0)
        SDL_RWread(rw, &s[0], 1, static_cast<size_t>(size));
    return s;
}

// Opening with in | out overwrites bytes in place without truncating the file.
void patchFile(const std::string& path, long offset, const std::string& bytes)
{
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns the offset of the first central directory header. npos converts to a negative value, so
// callers assert the result is positive.
long findCentralDirectory(const std::string& data)
{
    const std::string sig("PK\x01\x02", 4);
    return static_cast<long>(data.find(sig));
}
} // namespace

TEST(DataFiles, ArchiveEntriesAreByteExact)
{
    TempDir dir;
    const std::string zip = dir.file("data.zip");
    // Covers a stored entry, a deflated entry larger than one read part, and a small deflated one.
    makeZip(zip, {{"levels/one.txt", binaryContent(), false},
                  {"big.bin", bigContent(), true},
                  {"packed.txt", binaryContent(), true}});

    // After the archive name, any extra leading '/' or '\' is skipped before the entry name.
    for (const char* entry : {"/levels/one.txt", "//levels/one.txt", "/\\levels/one.txt"})
    {
        std::stringstream ss;
        ASSERT_TRUE(Asset::openFileForLoading(zip + entry, ss)) << entry;
        EXPECT_EQ(ss.str(), binaryContent());
    }
    std::stringstream big;
    ASSERT_TRUE(Asset::openFileForLoading(zip + "/big.bin", big));
    EXPECT_EQ(big.str(), bigContent());

    // The SDL path has to give the same bytes as the stream path for both deflated entries.
    SDL_RWops* rw = Asset::loadFileIntoRWops(zip + "/packed.txt");
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rwContent(rw), binaryContent());
    Asset::destroyRWops(rw);

    rw = Asset::loadFileIntoRWops(zip + "/big.bin");
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rwContent(rw), bigContent());
    Asset::destroyRWops(rw);
}

TEST(DataFiles, PlainFilesAreReadWholeAndPreferred)
{
    TempDir dir;
    // The path contains ".zip" but names a real file, which is read whole, not treated as an
    // archive.
    const std::string plain = dir.write("x.zip.d/file.bin", binaryContent());
    std::stringstream ss;
    ASSERT_TRUE(Asset::openFileForLoading(plain, ss));
    EXPECT_EQ(ss.str(), binaryContent());

    SDL_RWops* rw = Asset::loadFileIntoRWops(plain);
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rwContent(rw), binaryContent());
    Asset::destroyRWops(rw);

    // An empty file reads as an empty, healthy stream.
    const std::string empty = dir.write("empty.txt", "");
    std::stringstream es;
    // An empty plain file succeeds without setting the stream's fail bit.
    EXPECT_TRUE(Asset::openFileForLoading(empty, es));
    EXPECT_FALSE(es.fail());
    EXPECT_EQ(es.str(), "");
    // SDL has no memory stream over 0 bytes; nothing may leak either.
    EXPECT_EQ(Asset::loadFileIntoRWops(empty), nullptr);
}

TEST(DataFiles, EntryNamesAreCaseSensitive)
{
    TempDir dir;
    const std::string zip = dir.file("data.zip");
    makeZip(zip, {{"Models/a.txt", "abc", true}});
    // Entry lookup does not fold case, so "models" misses "Models".
    CaptureLog log;
    std::stringstream ss;
    EXPECT_FALSE(Asset::openFileForLoading(zip + "/models/a.txt", ss));
    // Exactly one line is logged, and it is the openFileForLoading line naming the full path.
    EXPECT_EQ(log.count("because it is not contained in"), 1);
    EXPECT_EQ(log.count("Can't open file"), 1); // only the "not contained" line
    EXPECT_EQ(log.count("openFileForLoading - Can't open file \"" + zip + "/models/a.txt\" because"), 1);
    // The SDL loader fails too and logs one line of its own.
    EXPECT_EQ(Asset::loadFileIntoRWops(zip + "/models/a.txt"), nullptr);
    EXPECT_EQ(log.count("loadFileIntoRWops - Can't open file"), 1);
}

TEST(DataFiles, MissingOrBrokenArchivesLogOneLine)
{
    TempDir dir;
    // The three cases are a file that is not an archive, a missing archive, and a missing file
    // whose path names no archive. Each logs exactly one line.
    const std::string notZip = dir.write("junk.zip", "this is not an archive at all");
    CaptureLog log;
    std::stringstream ss;
    EXPECT_FALSE(Asset::openFileForLoading(notZip + "/a.txt", ss));
    EXPECT_FALSE(Asset::openFileForLoading(dir.file("missing.zip") + "/a.txt", ss));
    EXPECT_FALSE(Asset::openFileForLoading(dir.file("nozip/a.txt"), ss));
    EXPECT_EQ(log.count("openFileForLoading - Can't open file"), 3);
    // A directory is not a file to read.
    EXPECT_FALSE(Asset::openFileForLoading(dir.path(), ss));
    EXPECT_EQ(Asset::loadFileIntoRWops(dir.path()), nullptr);
}

TEST(DataFiles, EmptyPathsAndNullStreams)
{
    CaptureLog log;
    // The SDL loader rejects an empty path without logging anything, while the stream loader logs
    // one line with empty quotes.
    EXPECT_EQ(Asset::loadFileIntoRWops(""), nullptr);
    EXPECT_EQ(log.text.str(), "");
    std::stringstream ss;
    EXPECT_FALSE(Asset::openFileForLoading("", ss));
    EXPECT_EQ(log.text.str(), "openFileForLoading - Can't open file \"\"\n");
    // A null stream must be accepted by destroyRWops.
    Asset::destroyRWops(nullptr);
}

TEST(DataFiles, ChecksumMismatchIsRefused)
{
    TempDir dir;
    const std::string zip = dir.file("bad.zip");
    makeZip(zip, {{"a.txt", "0123456789abcdef", false}});
    // The first entry's data follows its 30-byte local header and the name.
    patchFile(zip, 30 + 5 + 3, "X");
    CaptureLog log;
    std::stringstream ss;
    EXPECT_FALSE(Asset::openFileForLoading(zip + "/a.txt", ss));
    EXPECT_EQ(log.count("Can't unzip file"), 1);
    // The checksum failure gives one unzip line and one open line, no more.
    EXPECT_EQ(log.count("Can't open file"), 1);
    EXPECT_EQ(Asset::loadFileIntoRWops(zip + "/a.txt"), nullptr);
}

TEST(DataFiles, AbsurdStatedSizesAreRefused)
{
    // The real size is 16. Each patched value, whether far too large, too small (4) or too large
    // (256), must make both loaders refuse.
    for (const std::string& size : {std::string("\xff\xff\xff\x7f", 4), std::string("\xf0\xff\xff\xff", 4),
                                    std::string("\x04\x00\x00\x00", 4), std::string("\x00\x01\x00\x00", 4)})
    {
        TempDir dir;
        const std::string zip = dir.file("size.zip");
        makeZip(zip, {{"a.txt", "0123456789abcdef", true}});
        const long cd = findCentralDirectory(readWholeFile(zip));
        ASSERT_GT(cd, 0);
        patchFile(zip, cd + 24, size); // uncompressed size in the central directory
        CaptureLog log;
        std::stringstream ss;
        EXPECT_FALSE(Asset::openFileForLoading(zip + "/a.txt", ss));
        EXPECT_EQ(Asset::loadFileIntoRWops(zip + "/a.txt"), nullptr);
        // One unzip line per loader, so 2.
        EXPECT_EQ(log.count("Can't unzip file"), 2);
    }
}

TEST(DataFiles, SizesTheCompressedBytesCannotGiveAreRefusedBeforeAllocating)
{
    // Found by fuzzing: an entry of 12 compressed bytes that claims 256 MiB
    // had that much allocated for it before the inflater failed.
    const char found[] =
    "\x50\x4b\x03\x04\x2f\x2e\x2e\x2f\x00\x00\x70\x4c\x89\x5d\x4c\x33\x52\x75\x20\x00\x00\x00\x20\x00\x00\x00"
    "\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x65\x76\x65\x6c\x5f\x6e\x61\x6d\x65\x20\x7b\x5a\x69\x70\x70\x65"
    "\x64\x7d\x0a\x66\x6f\x72\x6d\x61\x74\x20\x66\x6c\x61\x74\x0a\x50\x4b\x03\x04\x14\x00\x3d\x00\x08\x00\x70"
    "\x4c\x89\x5d\x68\x02\x31\x66\x0c\x00\x00\x00\x1e\x64\x00\x00\x09\x00\x00\x00\x00\x69\x72\x2f\x62\x2e\x74"
    "\x78\x74\xcb\x0c\x00\x00\x00\x57\xc8\xc0\x4e\x72\x01\x00\x50\x4b\x01\x02\x1e\x03\x0a\x00\x00\x00\x00\x00"
    "\x70\x4c\x89\x5d\x4c\x33\x52\x75\x20\x00\x00\x00\xe0\xff\xff\x31\x05\x00\x00\x00\x00\x00\x00\x00\x01\x00"
    "\x00\x00\xa4\x81\x00\x00\x00\x00\x26\x2e\x71\x76\x6c\x50\x4b\x01\x02\x1e\x03\x14\x00\x00\x00\x08\x00\x70"
    "\x4c\x89\x5d\x68\x02\x11\x66\x0c\x00\x00\x00\x00\x00\x00\x10\x09\x00\x00\x00\x00\x00\x00\x00\x01\x00\x30"
    "\x00\xa4\x81\x43\x00\x00\x00\x64\x72\x62\x69\x2f\x2e\x74\x78\x74\x50\x4b\x05\x06\x00\x00\x00\x00\x02\x00"
    "\x02\x00\x6a\x00\x00\x00\x76\x00\x00\x00\x00";
    TempDir dir;
    // sizeof - 1 drops the terminator the literal adds.
    const std::string zip = dir.write("found.zip", std::string(found, sizeof(found) - 1));
    CaptureLog log;
    std::stringstream ss;
    EXPECT_FALSE(Asset::openFileForLoading(zip + "/drbi/.txt", ss));
    // The message gives the claimed and compressed sizes, so the refusal happens at the
    // plausibility check rather than later.
    EXPECT_EQ(log.count("claims 268435456 bytes from 12 compressed"), 1);

    // This OpenZip overload reads the archive straight from memory, given its length.
    HZIP hz = OpenZip(found, sizeof(found) - 1, nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));
    int index = -1;
    ZIPENTRY e;
    ASSERT_EQ(FindZipItem(hz, "drbi/.txt", false, &index, &e), ZR_OK);
    // The same entry is judged implausible directly through the reader's own check.
    EXPECT_FALSE(isZipEntrySizePlausible(hz, e));
    EXPECT_EQ(CloseZipU(hz), ZR_OK);

    // Anything deflate can really give stays plausible (a megabyte of zeros
    // packs about 1030 to 1), empty stored entries too.
    const std::string zeros(1 << 20, '\0');
    const std::string fair = dir.file("fair.zip");
    // The empty stored entry has both sizes 0 and must still pass.
    makeZip(fair, {{"zeros", zeros, true}, {"empty", "", false}});
    hz = OpenZip(fair.c_str(), nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(GetZipItem(hz, i, &e), ZR_OK);
        EXPECT_TRUE(isZipEntrySizePlausible(hz, e)) << e.name << " " << e.compressedSize;
    }
    EXPECT_EQ(CloseZipU(hz), ZR_OK);
    std::stringstream whole;
    // The highly compressed entry still loads end to end.
    EXPECT_TRUE(Asset::openFileForLoading(fair + "/zeros", whole));
    EXPECT_EQ(whole.str(), zeros);
}

TEST(DataFiles, CompressedSizesTheArchiveDoesNotHoldAreRefusedBeforeAllocating)
{
    // Found by fuzzing: in a 245-byte archive an entry claims 256 MiB from
    // 128 MiB compressed, a fair ratio, and had 256 MiB allocated for it.
    const char found[] =
    "\x50\x4b\x03\x04\x2f\x2e\x2e\x2f\x00\x00\x70\x4c\x89\x5d\x4c\x33\x52\x75\x20\x00\x00\x00\x20\x00\x00\x00"
    "\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x65\x76\x65\x6c\x5f\x6e\x61\x6d\x65\x20\x7b\x5a\x69\x70\x70\x65"
    "\x64\x7d\x0a\x66\x6f\x72\x6d\x61\x74\x20\x66\x6c\x61\x74\x0a\x50\x4b\x03\x04\x14\x00\x3d\x00\x08\x00\x70"
    "\x4c\x89\x5d\x68\x02\x31\x66\x0c\x00\x00\x00\x1e\x64\x00\x00\x09\x00\x00\x00\x00\x69\x72\x2f\x62\x2e\x74"
    "\x78\x74\xcb\x0c\x00\x00\x00\x57\xc8\xc0\x4e\x72\x01\x00\x50\x4b\x01\x02\x1e\x03\x0a\x00\x00\x00\x00\x00"
    "\x70\x4c\x89\x5d\x4c\x33\x52\x75\x20\x00\x00\x00\xe0\xff\xff\x31\x05\x00\x00\x00\x00\x00\x00\x00\x01\x00"
    "\x00\x00\xa4\x81\x00\x00\x00\x00\x26\x2e\x71\x76\x6c\x50\x4b\x01\x02\x1e\x03\x14\x00\x00\x00\x08\x00\x70"
    "\x4c\x89\x5d\x68\x02\x11\x66\x0c\x00\x00\x08\x00\x00\x00\x10\x09\x00\x00\x00\x00\x00\x00\x00\x01\x00\x30"
    "\x00\xa4\x81\x43\x00\x00\x00\x64\x72\x62\x69\x2f\x2e\x74\x78\x74\x50\x4b\x05\x06\x00\x00\x00\x00\x02\x00"
    "\x02\x00\x6a\x00\x00\x00\x76\x00\x00\x00\x00";
    TempDir dir;
    const std::string zip = dir.write("found.zip", std::string(found, sizeof(found) - 1));
    CaptureLog log;
    std::stringstream ss;
    EXPECT_FALSE(Asset::openFileForLoading(zip + "/drbi/.txt", ss));
    EXPECT_EQ(Asset::loadFileIntoRWops(zip + "/drbi/.txt"), nullptr);
    // Logged once by each loader, so 2.
    EXPECT_EQ(log.count("claims 268435456 bytes from 134217740 compressed"), 2);

    // The bound is the archive's end: an entry may claim the bytes from its
    // data to the end of the archive, not one more.
    const std::string path = dir.file("end.zip");
    makeZip(path, {{"a.txt", "0123456789abcdef", false}});
    const std::string real = readWholeFile(path);
    const long cd = findCentralDirectory(real);
    ASSERT_GT(cd, 0);
    // 30 + 5 bytes are the local header and the name "a.txt", so held is every byte from the
    // entry's data to the end of the file.
    const unsigned held = static_cast<unsigned>(real.size()) - (30 + 5);
    for (const unsigned claim : {held, held + 1})
    {
        std::string bytes = real;
        // Little-endian, with only the low two bytes set; the archive is far smaller than 64 KiB.
        const char le[4] = {static_cast<char>(claim), static_cast<char>(claim >> 8), 0, 0};
        // Offset 18 of a local header and offset 20 of a central directory header are the
        // compressed-size fields. Both are patched so that the two agree.
        bytes.replace(18, 4, le, 4);      // in the local header
        bytes.replace(cd + 20, 4, le, 4); // and in the directory
        HZIP hz = OpenZip(bytes.data(), static_cast<unsigned>(bytes.size()), nullptr);
        ASSERT_TRUE(IsZipHandleU(hz));
        ZIPENTRY e;
        ASSERT_EQ(GetZipItem(hz, 0, &e), ZR_OK);
        EXPECT_EQ(isZipEntrySizePlausible(hz, e), claim == held) << claim;
        EXPECT_EQ(CloseZipU(hz), ZR_OK);
    }
}

TEST(DataFiles, ZeroLengthEntryCannotBeDelivered)
{
    TempDir dir;
    const std::string zip = dir.file("z.zip");
    makeZip(zip, {{"empty.txt", "", false}});
    CaptureLog log;
    std::stringstream ss;
    // Unlike an empty plain file, an empty archive entry is refused, with one unzip line and one
    // open line.
    EXPECT_FALSE(Asset::openFileForLoading(zip + "/empty.txt", ss));
    EXPECT_EQ(log.count("Can't unzip file"), 1);
    EXPECT_EQ(log.count("Can't open file"), 1);
}

TEST(ZipReader, NameCleaningAndMessages)
{
    // The drive prefix is dropped and "a\.." cancels, leaving "b".
    EXPECT_STREQ(cleanZipEntryName("c:\\a\\..\\b"), "b");
    // The leading '/' is dropped and "x/.." cancels, but the surplus ".." is kept, so later path
    // checks still see it.
    EXPECT_STREQ(cleanZipEntryName("/x/../../y"), "../y");
    EXPECT_STREQ(cleanZipEntryName("plain/name.txt"), "plain/name.txt");

    char buf[64];
    // Returns the full message length. A 5-byte buffer holds the first four characters and a
    // terminator.
    EXPECT_EQ(FormatZipMessageU(ZR_NOTFOUND, buf, sizeof(buf)), std::strlen("File not found in the zipfile"));
    EXPECT_STREQ(buf, "File not found in the zipfile");
    char small[5];
    FormatZipMessageU(ZR_OK, small, sizeof(small));
    EXPECT_STREQ(small, "Succ");
    FormatZipMessageU(0x12345, buf, sizeof(buf));
    EXPECT_STREQ(buf, "unknown zip result code");
}

TEST(ZipReader, HandleApiFindsAndStreamsEntries)
{
    TempDir dir;
    const std::string zip = dir.file("h.zip");
    makeZip(zip, {{"one", "first", true}, {"two", bigContent(), true}});
    // A null handle is rejected as bad arguments.
    EXPECT_EQ(FindZipItem(nullptr, "one", false, nullptr, nullptr), ZR_ARGS);
    HZIP hz = OpenZip(zip.c_str(), nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));

    ZIPENTRY count;
    // Index -1 asks for the entry count, returned in index.
    ASSERT_EQ(GetZipItem(hz, -1, &count), ZR_OK);
    EXPECT_EQ(count.index, 2);

    int index = 7;
    ZIPENTRY e;
    // A miss sets both the out index and the entry's index to -1, overwriting the 7. The true case
    // below folds case.
    EXPECT_EQ(FindZipItem(hz, "ONE", false, &index, &e), ZR_NOTFOUND);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(e.index, -1);
    EXPECT_EQ(FindZipItem(hz, "ONE", true, &index, &e), ZR_OK);
    EXPECT_EQ(index, 0);

    ASSERT_EQ(FindZipItem(hz, "two", false, &index, &e), ZR_OK);
    EXPECT_EQ(e.uncompressedSize, static_cast<int>(bigContent().size()));
    // Read in parts: ZR_MORE until the last part.
    std::string out;
    char part[10000];
    ZRESULT r;
    unsigned delivered = 0;
    // ZR_MORE comes back while bytes remain, with delivered set for each part. The last part comes
    // with ZR_OK, so it is appended after the loop.
    while ((r = UnzipItem(hz, index, part, sizeof(part), &delivered)) == ZR_MORE)
        out.append(part, delivered);
    EXPECT_EQ(r, ZR_OK);
    out.append(part, delivered);
    EXPECT_EQ(out, bigContent());
    // An index past the entry count gives ZR_ARGS.
    EXPECT_EQ(UnzipItem(hz, 99, part, sizeof(part)), ZR_ARGS);
    EXPECT_EQ(CloseZipU(hz), ZR_OK);
    // A missing archive file gives a null handle.
    EXPECT_EQ(OpenZip(dir.file("none.zip").c_str(), nullptr), nullptr);
}

namespace
{
// A DOS time alone cannot hold this odd second, so a file that reads back exactly this time shows
// the reader used a finer time stored in the entry.
constexpr time_t kModified = 1600000001; // odd: a DOS time alone holds even seconds only

// Packs a small tree, its files dated kModified, with the zip tool.
std::string zipTree(const TempDir& dir, const std::string& flags)
{
    const std::vector<std::string> files = {dir.write("tree/top.txt", "top level\n"),
                                            dir.write("tree/sub/deeper/nested.bin", bigContent()),
                                            dir.write("tree/empty.txt", "")};
    for (const std::string& f : files)
    {
        const timespec times[2] = {{kModified - 1000, 0}, {kModified, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
    }
    const std::string cmd = "cd '" + dir.path() + "' && zip -q -r " + flags + " a.zip tree";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return dir.file("a.zip");
}

std::string readAll(FILE* f)
{
    std::string s;
    // Rewinds first, so text written before the call is read too.
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;)
        s += static_cast<char>(c);
    return s;
}

bool exists(const std::string& path)
{
    // stat follows links, so a dangling link counts as absent.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
} // namespace

TEST(ZipReader, ExtractsStoredAndDeflatedTreesWithTheirTimes)
{
    // umask can only be read by setting it, so the old value is put straight back.
    const mode_t mask = umask(0);
    umask(mask);
    // Without directory entries (-D) the directories are made along the paths.
    for (const char* flags : {"-0 -D", "-9"})
    {
        TempDir dir;
        HZIP hz = OpenZip(zipTree(dir, flags).c_str(), nullptr);
        ASSERT_TRUE(IsZipHandleU(hz)) << flags;
        const std::string out = dir.file("out");
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
        ASSERT_EQ(SetUnzipBaseDir(hz, out.c_str()), ZR_OK);

        ZIPENTRY count;
        ASSERT_EQ(GetZipItem(hz, -1, &count), ZR_OK);
        for (int i = 0; i < count.index; ++i)
        {
            ZIPENTRY e;
            ASSERT_EQ(GetZipItem(hz, i, &e), ZR_OK);
            // Each entry is written under the base directory at its own name.
            ASSERT_EQ(UnzipItem(hz, i, e.name), ZR_OK) << e.name;
            struct stat st;
            ASSERT_EQ(stat((out + "/" + e.name).c_str(), &st), 0) << e.name;
            // Only files are checked for times; directories are skipped.
            if (S_ISDIR(st.st_mode))
                continue;
            EXPECT_EQ(e.modificationTime, kModified) << e.name;
            EXPECT_EQ(st.st_mtime, kModified) << e.name;
            // The access time written is the entry's own, which may differ from the modification
            // time.
            EXPECT_EQ(st.st_atime, e.accessTime) << e.name;
        }
        EXPECT_EQ(CloseZipU(hz), ZR_OK);

        EXPECT_EQ(readWholeFile(out + "/tree/top.txt"), "top level\n");
        EXPECT_EQ(readWholeFile(out + "/tree/sub/deeper/nested.bin"), bigContent());
        struct stat st;
        ASSERT_EQ(stat((out + "/tree/empty.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 0);
        ASSERT_EQ(stat((out + "/tree/sub/deeper").c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // Directories created along the paths get 0755 minus the process umask.
        EXPECT_EQ(st.st_mode & 0777, 0755 & ~mask);
    }
}

TEST(ZipReader, ReadsFromMemoryAndFromPartWayIntoAFile)
{
    TempDir dir;
    const std::string bytes = readWholeFile(zipTree(dir, "-9"));
    HZIP hz = OpenZip(bytes.data(), static_cast<unsigned>(bytes.size()), nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));
    int index = -1;
    ZIPENTRY e;
    ASSERT_EQ(FindZipItem(hz, "tree/sub/deeper/nested.bin", false, &index, &e), ZR_OK);
    // A buffer of exactly the uncompressed size takes the whole entry in one call, returning
    // ZR_OK, not ZR_MORE.
    std::string inMemory(static_cast<size_t>(e.uncompressedSize), '\0');
    EXPECT_EQ(UnzipItem(hz, index, &inMemory[0], static_cast<unsigned>(inMemory.size())), ZR_OK);
    EXPECT_EQ(inMemory, bigContent());
    // Into an open file, at its position.
    FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    std::fputs("head:", out);
    // The FILE* overload writes at the file's current position, after "head:".
    EXPECT_EQ(UnzipItem(hz, index, out), ZR_OK);
    EXPECT_EQ(readAll(out), "head:" + bigContent());
    std::fclose(out);
    EXPECT_EQ(CloseZipU(hz), ZR_OK);
    // With half the bytes the end record is gone, so opening fails.
    EXPECT_EQ(OpenZip(bytes.data(), static_cast<unsigned>(bytes.size() / 2), nullptr), nullptr);

    const std::string junk(1000, 'j');
    // The archive is preceded by 1000 junk bytes. OpenZip(FILE*) takes the current position as the
    // archive's start.
    FILE* f = std::fopen(dir.write("wrapped.bin", junk + bytes).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fseek(f, static_cast<long>(junk.size()), SEEK_SET), 0);
    hz = OpenZip(f, nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));
    ASSERT_EQ(FindZipItem(hz, "tree/top.txt", false, &index, &e), ZR_OK);
    char text[64] = {0};
    EXPECT_EQ(UnzipItem(hz, index, text, sizeof(text) - 1), ZR_OK);
    EXPECT_STREQ(text, "top level\n");
    EXPECT_EQ(CloseZipU(hz), ZR_OK);
    // The file is still the caller's.
    EXPECT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(f), 'j');
    std::fclose(f);
}

TEST(ZipReader, PathsLeavingTheBaseDirectoryAreRefused)
{
    TempDir dir;
    const std::string zip = dir.file("evil.zip");
    // Stored "a/../../up.txt" reads as "../up.txt"; "/abs.txt" as "abs.txt".
    makeZip(zip, {{"../escaped.txt", "x", false},
                  {"a/../../up.txt", "x", true},
                  {"/abs.txt", "x", false},
                  {"in/ok.txt", "x", true}});
    const std::string base = dir.file("base");
    ASSERT_EQ(mkdir(base.c_str(), 0755), 0);
    HZIP hz = OpenZip(zip.c_str(), nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));
    // The trailing slash on the base directory must not change the checks.
    ASSERT_EQ(SetUnzipBaseDir(hz, (base + "/").c_str()), ZR_OK);

    // "../escaped.txt" and "a/../../up.txt" leave the base and are refused. "/abs.txt" is taken as
    // relative, and "in/ok.txt" is plain.
    const ZRESULT expected[] = {ZR_ARGS, ZR_ARGS, ZR_OK, ZR_OK};
    for (int i = 0; i < 4; ++i)
    {
        ZIPENTRY e;
        ASSERT_EQ(GetZipItem(hz, i, &e), ZR_OK);
        EXPECT_EQ(UnzipItem(hz, i, e.name), expected[i]) << e.name;
    }
    // The target path passed to UnzipItem is checked too: absolute, climbing after a subdirectory,
    // with a backslash, or ".." alone.
    for (const std::string& path : {dir.file("direct.txt"), std::string("in/../../direct.txt"),
                                    std::string("..\\direct.txt"), std::string("..")})
        EXPECT_EQ(UnzipItem(hz, 3, path.c_str()), ZR_ARGS) << path;
    EXPECT_EQ(CloseZipU(hz), ZR_OK);

    EXPECT_TRUE(exists(base + "/abs.txt"));
    EXPECT_EQ(readWholeFile(base + "/in/ok.txt"), "x");
    for (const char* name : {"escaped.txt", "up.txt", "direct.txt"})
        EXPECT_FALSE(exists(dir.file(name))) << name;
}

TEST(ZipReader, SymbolicLinksBelowTheBaseDirectoryAreNotWrittenThrough)
{
    TempDir dir;
    const std::string zip = dir.file("links.zip");
    makeZip(zip, {{"lnk/deeper/x.txt", "x", true}, {"target.txt", "new", false}, {"in/ok.txt", "ok", true}});
    const std::string victim = dir.write("outside/victim.txt", "keep");
    const std::string base = dir.file("base");
    ASSERT_EQ(mkdir(base.c_str(), 0755), 0);
    // "lnk" points outside the base, and "target.txt" is a link to a file outside it.
    ASSERT_EQ(symlink(dir.file("outside").c_str(), (base + "/lnk").c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), (base + "/target.txt").c_str()), 0);
    // The base directory is the user's choice and may itself be a link.
    const std::string baseLink = dir.file("base-link");
    ASSERT_EQ(symlink(base.c_str(), baseLink.c_str()), 0);

    HZIP hz = OpenZip(zip.c_str(), nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));
    ASSERT_EQ(SetUnzipBaseDir(hz, baseLink.c_str()), ZR_OK);
    // Writing through the linked directory is refused, so nothing is created outside.
    EXPECT_EQ(UnzipItem(hz, 0, "lnk/deeper/x.txt"), ZR_ARGS);
    // An existing link at the target name is refused rather than followed, so the victim keeps
    // "keep".
    EXPECT_EQ(UnzipItem(hz, 1, "target.txt"), ZR_ARGS);
    EXPECT_EQ(UnzipItem(hz, 2, "in/ok.txt"), ZR_OK);
    EXPECT_EQ(CloseZipU(hz), ZR_OK);

    EXPECT_FALSE(exists(dir.file("outside/deeper")));
    EXPECT_EQ(readWholeFile(victim), "keep");
    EXPECT_EQ(readWholeFile(base + "/in/ok.txt"), "ok");
}

TEST(ZipReader, DamagedEntriesLeaveNoFileBehind)
{
    TempDir dir;
    const std::string zip = dir.file("bad.zip");
    makeZip(zip, {{"a.txt", "0123456789abcdef", false}, {"b.txt", "0123456789abcdef", true}});
    // Offset 38 changes a byte of a.txt's stored data, so its checksum fails.
    patchFile(zip, 30 + 5 + 3, "X"); // a byte of a.txt's data
    const long cd = findCentralDirectory(readWholeFile(zip));
    // The second central directory header is b.txt's.
    const long second = static_cast<long>(readWholeFile(zip).find(std::string("PK\x01\x02", 4), cd + 1));
    ASSERT_GT(second, cd);
    patchFile(zip, second + 24, std::string("\xff\xff\xff\x7f", 4)); // b.txt's stated size

    HZIP hz = OpenZip(zip.c_str(), nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));
    ASSERT_EQ(SetUnzipBaseDir(hz, dir.path().c_str()), ZR_OK);
    // Both entries fail as corrupt, and neither leaves a file, not even a partly written one.
    EXPECT_EQ(UnzipItem(hz, 0, "out/a.txt"), ZR_CORRUPT);
    EXPECT_EQ(UnzipItem(hz, 1, "out/b.txt"), ZR_CORRUPT);
    EXPECT_FALSE(exists(dir.file("out/a.txt")));
    EXPECT_FALSE(exists(dir.file("out/b.txt")));
    FILE* out = std::tmpfile();
    // Extracting into a FILE* reports the same corruption.
    EXPECT_EQ(UnzipItem(hz, 0, out), ZR_CORRUPT);
    std::fclose(out);
    EXPECT_EQ(CloseZipU(hz), ZR_OK);
}

TEST(ZipReader, AnEntryCountTheDirectoryDoesNotHoldIsNotBelieved)
{
    // Found by fuzzing: an end record alone that claims 65535 entries. A walk
    // over the claimed entries took half a second.
    const char claim[] = " PK\x05\x06\x00\x00\x00\x00\xff\xff\xff\xff\x00\x00";
    CaptureLog log;
    HZIP hz = OpenZip(claim, sizeof(claim) - 1, nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));
    ZIPENTRY count;
    ASSERT_EQ(GetZipItem(hz, -1, &count), ZR_OK);
    // The reader counts the entries the directory really holds, 0, and logs the mismatch.
    EXPECT_EQ(count.index, 0);
    EXPECT_EQ(log.count("claims 65535 entries but holds 0"), 1);
    ZIPENTRY e;
    // Index 0 is then out of range.
    EXPECT_EQ(GetZipItem(hz, 0, &e), ZR_ARGS);
    EXPECT_EQ(CloseZipU(hz), ZR_OK);

    // A real archive whose end record claims more keeps the entries it has.
    TempDir dir;
    const std::string path = dir.file("two.zip");
    makeZip(path, {{"a.txt", "first", false}, {"b.txt", "second", true}});
    std::string bytes = readWholeFile(path);
    const size_t end = bytes.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    // Offsets 8 and 10 of the end record are the two entry counts, both set to 65533 while the
    // directory holds 2.
    bytes[end + 8] = bytes[end + 10] = '\xfd';
    bytes[end + 9] = bytes[end + 11] = '\xff';
    hz = OpenZip(bytes.data(), static_cast<unsigned>(bytes.size()), nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));
    ASSERT_EQ(GetZipItem(hz, -1, &count), ZR_OK);
    // The two real entries stay readable, the second by its index.
    EXPECT_EQ(count.index, 2);
    ASSERT_EQ(GetZipItem(hz, 1, &e), ZR_OK);
    EXPECT_STREQ(e.name, "b.txt");
    EXPECT_EQ(CloseZipU(hz), ZR_OK);
}

TEST(ZipReader, DamagedDirectoriesInFilesAreReadWithoutEndlessSystemCalls)
{
    // Found by fuzzing: directory entries whose extra fields run far past
    // the end of a 211-byte file. minizip walks such a field four bytes at a
    // time, and every step past the end of a file was a seek and a read:
    // thirteen thousand system calls for each entry looked up.
    const char found[] =
    "\x50\x4b\x03\x04\x0a\x00\x00\x00\x00\x00\x70\x4c\x89\x5d\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x04\x00\x00\x00\x64\x69\x3b\x2f\x50\x4b\x03\x04\x14\x00\x00\x00\x08\x00\x70\x4c\x89\x5d\x68\x02\x31\x66"
    "\x0c\x00\x00\x00\x1e\x00\x00\x00\x09\x00\x00\x00\x64\x69\x72\x2f\x62\x2e\x74\x78\x74\xcb\x48\xcd\xc9\xc9"
    "\x57\xc8\xc0\x4e\x72\x41\x00\x50\x4b\x01\x02\x1e\x03\x0a\x00\x00\x00\x00\x00\x70\x4c\x89\x5d\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x10\x00\xed\x41\x00\x00\x00"
    "\x00\x2f\x2e\x2e\x2f\x50\x4b\x01\x02\x1e\x03\x14\x00\x31\x66\x0c\x00\x00\x00\x1e\x00\x00\x00\x09\x00\x00"
    "\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x22\x00\x00\x00\x64\x2f\x2e\x2e\x5c\x2e\x2e\x5c\x74\x50\x4b"
    "\x05\x06\x00\x00\x00\x2e\x5c\x74\x50\x4b\x05\x06\x00\x00\x00\x00\x02\x00\x02\x00\x69\x00\x00\x00\x55\x00"
    "\x00\x00\x00";
    TempDir dir;
    const std::string zip = dir.write("found.zip", std::string(found, sizeof(found) - 1));
    // The access counter is global, so only the difference across this block is checked.
    const unsigned long long before = zipFileAccessCount();
    HZIP hz = OpenZip(zip.c_str(), nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));
    ZIPENTRY count;
    ASSERT_EQ(GetZipItem(hz, -1, &count), ZR_OK);
    // Every entry is fetched by index and then looked up again by name, the lookup that walks the
    // damaged extra fields.
    for (int e = 0; e < count.index; ++e)
    {
        ZIPENTRY entry;
        GetZipItem(hz, e, &entry);
        int index = -1;
        FindZipItem(hz, entry.name, false, &index, &entry);
    }
    CloseZipU(hz);
    // Opening it and looking both entries up takes 1,132 reads and seeks (a
    // sound archive of two entries 752); each step past the end costing one
    // made it 374,248.
    EXPECT_LE(zipFileAccessCount() - before, 2000u);
}

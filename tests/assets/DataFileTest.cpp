#include "assets/Asset.h"
#include "assets/TUnzip.h"

#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace
{
struct ZipItem
{
    std::string name;
    std::string content;
    bool deflate;
};

// Writes an archive with minizip's writer.
void makeZip(const std::string& path, const std::vector<ZipItem>& items)
{
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const ZipItem& item : items)
    {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof(info));
        ASSERT_EQ(zipOpenNewFileInZip(zf, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      item.deflate ? Z_DEFLATED : 0, item.deflate ? Z_DEFAULT_COMPRESSION : 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, item.content.data(), static_cast<unsigned>(item.content.size())), ZIP_OK);
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

// Captures what the code under test writes to std::cout.
struct CaptureLog
{
    std::ostringstream text;
    std::streambuf* old;
    CaptureLog() : old(std::cout.rdbuf(text.rdbuf())) {}
    ~CaptureLog() { std::cout.rdbuf(old); }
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
    static const char bytes[] = "a\0b\0\0c\nline two\r\n";
    return std::string(bytes, sizeof(bytes) - 1);
}

std::string bigContent()
{
    std::string s;
    for (int i = 0; i < 40000; ++i)
        s += static_cast<char>((i * 7919) % 251);
    return s;
}

std::string rwContent(SDL_RWops* rw)
{
    const Sint64 size = SDL_RWsize(rw);
    std::string s(static_cast<size_t>(size), '\0');
    if (size > 0)
        SDL_RWread(rw, &s[0], 1, static_cast<size_t>(size));
    return s;
}

void patchFile(const std::string& path, long offset, const std::string& bytes)
{
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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
    makeZip(zip, {{"levels/one.txt", binaryContent(), false},
                  {"big.bin", bigContent(), true},
                  {"packed.txt", binaryContent(), true}});

    for (const char* entry : {"/levels/one.txt", "//levels/one.txt", "/\\levels/one.txt"})
    {
        std::stringstream ss;
        ASSERT_TRUE(Asset::openFileForLoading(zip + entry, ss)) << entry;
        EXPECT_EQ(ss.str(), binaryContent());
    }
    std::stringstream big;
    ASSERT_TRUE(Asset::openFileForLoading(zip + "/big.bin", big));
    EXPECT_EQ(big.str(), bigContent());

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
    CaptureLog log;
    std::stringstream ss;
    EXPECT_FALSE(Asset::openFileForLoading(zip + "/models/a.txt", ss));
    EXPECT_EQ(log.count("because it is not contained in"), 1);
    EXPECT_EQ(log.count("Can't open file"), 1); // only the "not contained" line
    EXPECT_EQ(log.count("openFileForLoading - Can't open file \"" + zip + "/models/a.txt\" because"), 1);
    EXPECT_EQ(Asset::loadFileIntoRWops(zip + "/models/a.txt"), nullptr);
    EXPECT_EQ(log.count("loadFileIntoRWops - Can't open file"), 1);
}

TEST(DataFiles, MissingOrBrokenArchivesLogOneLine)
{
    TempDir dir;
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
    EXPECT_EQ(Asset::loadFileIntoRWops(""), nullptr);
    EXPECT_EQ(log.text.str(), "");
    std::stringstream ss;
    EXPECT_FALSE(Asset::openFileForLoading("", ss));
    EXPECT_EQ(log.text.str(), "openFileForLoading - Can't open file \"\"\n");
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
    EXPECT_EQ(log.count("Can't open file"), 1);
    EXPECT_EQ(Asset::loadFileIntoRWops(zip + "/a.txt"), nullptr);
}

TEST(DataFiles, AbsurdStatedSizesAreRefused)
{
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
        EXPECT_EQ(log.count("Can't unzip file"), 2);
    }
}

TEST(DataFiles, ZeroLengthEntryCannotBeDelivered)
{
    TempDir dir;
    const std::string zip = dir.file("z.zip");
    makeZip(zip, {{"empty.txt", "", false}});
    CaptureLog log;
    std::stringstream ss;
    EXPECT_FALSE(Asset::openFileForLoading(zip + "/empty.txt", ss));
    EXPECT_EQ(log.count("Can't unzip file"), 1);
    EXPECT_EQ(log.count("Can't open file"), 1);
}

TEST(ZipReader, NameCleaningAndMessages)
{
    EXPECT_STREQ(cleanZipEntryName("c:\\a\\..\\b"), "b");
    EXPECT_STREQ(cleanZipEntryName("/x/../../y"), "../y");
    EXPECT_STREQ(cleanZipEntryName("plain/name.txt"), "plain/name.txt");

    char buf[64];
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
    EXPECT_EQ(FindZipItem(nullptr, "one", false, nullptr, nullptr), ZR_ARGS);
    HZIP hz = OpenZip(zip.c_str(), nullptr);
    ASSERT_TRUE(IsZipHandleU(hz));

    ZIPENTRY count;
    ASSERT_EQ(GetZipItem(hz, -1, &count), ZR_OK);
    EXPECT_EQ(count.index, 2);

    int index = 7;
    ZIPENTRY e;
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
    while ((r = UnzipItem(hz, index, part, sizeof(part), &delivered)) == ZR_MORE)
        out.append(part, delivered);
    EXPECT_EQ(r, ZR_OK);
    out.append(part, delivered);
    EXPECT_EQ(out, bigContent());
    EXPECT_EQ(UnzipItem(hz, 99, part, sizeof(part)), ZR_ARGS);
    EXPECT_EQ(CloseZipU(hz), ZR_OK);
    EXPECT_EQ(OpenZip(dir.file("none.zip").c_str(), nullptr), nullptr);
}

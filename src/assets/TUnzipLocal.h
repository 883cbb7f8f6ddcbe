#pragma once
// The byte source the zip reader reads an archive from: an open file or a
// block of memory. Private to the reader.
#include <cstdio>
#include <ioapi.h>

struct LUFILE
{
    bool isFile = false;

    // A file: the archive starts at `start`; offsets in the archive are
    // relative to it.
    FILE* file = nullptr;
    bool canSeek = false;
    long long start = 0;
    bool mustClose = false; // opened by the reader, so closed by it

    // A memory block, not owned: it must outlive the reader.
    const unsigned char* data = nullptr;
    // The archive's length and the position in it, of a memory block or a
    // file that can seek (its length is taken when it is opened).
    unsigned long long length = 0;
    unsigned long long pos = 0;
};

// The archive starts at the file's current position.
LUFILE* lufopenFile(FILE* file, bool mustClose);
LUFILE* lufopenMemory(const void* data, unsigned long long length);
void lufclose(LUFILE* source);

// minizip's I/O functions over a source; the "path" handed to unzOpen2_64
// is the LUFILE itself, and closing the minizip stream leaves it open.
void fillLufileFunctions(zlib_filefunc64_def* functions);

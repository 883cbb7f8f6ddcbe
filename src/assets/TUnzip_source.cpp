// The zip reader's byte sources, seen by minizip through its I/O functions.
#include "assets/TUnzipLocal.h"

#include <cstring>
#include <new>

LUFILE* lufopenFile(FILE* file, bool mustClose)
{
    if (!file)
        return nullptr;
    LUFILE* source = new (std::nothrow) LUFILE;
    if (!source)
        return nullptr;
    source->isFile = true;
    source->file = file;
    source->mustClose = mustClose;
    // A pipe has no position; minizip cannot read its directory then, but
    // the failure comes from the first seek, not from here.
    const long long here = ftello(file);
    source->canSeek = here >= 0 && fseeko(file, 0, SEEK_END) == 0;
    if (source->canSeek)
    {
        const long long end = ftello(file);
        source->canSeek = end >= here && fseeko(file, static_cast<off_t>(here), SEEK_SET) == 0;
        source->length = source->canSeek ? static_cast<unsigned long long>(end - here) : 0;
    }
    source->start = source->canSeek ? here : 0;
    return source;
}

LUFILE* lufopenMemory(const void* data, unsigned long long length)
{
    if (!data)
        return nullptr;
    LUFILE* source = new (std::nothrow) LUFILE;
    if (!source)
        return nullptr;
    source->data = static_cast<const unsigned char*>(data);
    source->length = length;
    return source;
}

void lufclose(LUFILE* source)
{
    if (!source)
        return;
    if (source->isFile && source->mustClose)
        std::fclose(source->file);
    delete source;
}

namespace
{
thread_local unsigned long long fileAccesses = 0;
} // namespace

unsigned long long zipFileAccessCount()
{
    return fileAccesses;
}

namespace
{
size_t readFile(LUFILE* source, void* buffer, size_t size)
{
    ++fileAccesses;
    return std::fread(buffer, 1, size, source->file);
}

voidpf ZCALLBACK lufOpen(voidpf, const void* source, int mode)
{
    // Reading only: the reader never writes an archive.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return const_cast<void*>(source);
}

uLong ZCALLBACK lufRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    LUFILE* source = static_cast<LUFILE*>(stream);
    if (source->isFile && !source->canSeek)
        return static_cast<uLong>(readFile(source, buffer, size));
    const unsigned long long left = source->pos < source->length ? source->length - source->pos : 0;
    if (source->isFile)
    {
        // Reads past the end stop here: minizip keeps reading a damaged
        // directory's fields after a failure, and each read at the end of a
        // file would be a system call.
        const size_t wanted = static_cast<size_t>(size < left ? size : left);
        const size_t n = wanted > 0 ? readFile(source, buffer, wanted) : 0;
        source->pos += n;
        return static_cast<uLong>(n);
    }
    const unsigned long long n = size < left ? size : left;
    std::memcpy(buffer, source->data + source->pos, static_cast<size_t>(n));
    source->pos += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK lufWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK lufTell(voidpf, voidpf stream)
{
    LUFILE* source = static_cast<LUFILE*>(stream);
    if (!source->isFile)
        return source->pos;
    return source->canSeek ? source->pos : static_cast<ZPOS64_T>(-1);
}

long ZCALLBACK lufSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    LUFILE* source = static_cast<LUFILE*>(stream);
    // minizip passes offsets unsigned; relative ones may mean negative.
    const long long delta = static_cast<long long>(offset);
    if (source->isFile && !source->canSeek)
        return -1;
    long long target;
    switch (origin)
    {
    case ZLIB_FILEFUNC_SEEK_SET: target = delta; break;
    case ZLIB_FILEFUNC_SEEK_CUR: target = static_cast<long long>(source->pos) + delta; break;
    case ZLIB_FILEFUNC_SEEK_END: target = static_cast<long long>(source->length) + delta; break;
    default: return -1;
    }
    if (target < 0 || static_cast<unsigned long long>(target) > source->length)
        return -1;
    // A file moves only when the position changes: a seek costs a system
    // call and drops what the stream had buffered.
    if (source->isFile && static_cast<unsigned long long>(target) != source->pos)
    {
        ++fileAccesses;
        if (fseeko(source->file, static_cast<off_t>(source->start + target), SEEK_SET) != 0)
            return -1;
    }
    source->pos = static_cast<unsigned long long>(target);
    return 0;
}

int ZCALLBACK lufClose(voidpf, voidpf)
{
    return 0; // the reader closes its source itself, after minizip is done
}

int ZCALLBACK lufError(voidpf, voidpf stream)
{
    LUFILE* source = static_cast<LUFILE*>(stream);
    return source->isFile ? std::ferror(source->file) : 0;
}
} // namespace

void fillLufileFunctions(zlib_filefunc64_def* functions)
{
    functions->zopen64_file = lufOpen;
    functions->zread_file = lufRead;
    functions->zwrite_file = lufWrite;
    functions->ztell64_file = lufTell;
    functions->zseek64_file = lufSeek;
    functions->zclose_file = lufClose;
    functions->zerror_file = lufError;
    functions->opaque = nullptr;
}

#pragma once
// The fuzz targets: one entry per reader of outside data, each feeding the
// bytes it is given to the game's own reading code. They are plain functions
// so that the test suite can replay the committed corpora through them; the
// libFuzzer build wraps each in its own LLVMFuzzerTestOneInput.
#include <cstddef>
#include <cstdint>

int fuzzLevel(const uint8_t* data, size_t size);
int fuzzSavedGame(const uint8_t* data, size_t size);
int fuzzSettings(const uint8_t* data, size_t size);
int fuzzDevice(const uint8_t* data, size_t size);
int fuzzMapping(const uint8_t* data, size_t size);
int fuzzLists(const uint8_t* data, size_t size);
int fuzzZip(const uint8_t* data, size_t size);
int fuzzSlots(const uint8_t* data, size_t size);

// The libFuzzer build defines QV_LIBFUZZER; each target file then names
// its entry as the fuzzer's.
#ifdef QV_LIBFUZZER
#define QV_FUZZ_ENTRY(function)                                                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return function(data, size); }
#else
#define QV_FUZZ_ENTRY(function)
#endif

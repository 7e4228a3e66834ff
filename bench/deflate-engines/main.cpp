// Raw deflate of one file by each engine and level on one core, whole or in independent blocks: the
// measurements behind each compression level's engine (bench/deflate-levels.md).
//
//   deflate-engines <file> [block-KiB]
//
// With a block size, each block is deflated on its own as the block-parallel writer does: ISA-L and zlib
// primed with the 32 KiB before it, libdeflate (which has no dictionary) without.
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
constexpr size_t kWindow = 32 * 1024;

// CPU time of this thread: on a shared machine, wall time would measure the neighbours.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

size_t isal(const unsigned char* dictionary, size_t dictionaryLength, const unsigned char* in, size_t length, int level,
            Bytes& out) {
    static const size_t levelBuffers[] = {ISAL_DEF_LVL0_DEFAULT, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT,
                                          ISAL_DEF_LVL3_DEFAULT};
    std::vector<uint8_t> levelBuffer(levelBuffers[level]);
    isal_zstream s;
    isal_deflate_init(&s);
    s.level = uint32_t(level);
    s.level_buf = levelBuffer.data();
    s.level_buf_size = uint32_t(levelBuffer.size());
    if (dictionaryLength) isal_deflate_set_dict(&s, const_cast<uint8_t*>(dictionary), uint32_t(dictionaryLength));
    out.resize(length + length / 8 + 65536);
    s.next_in = const_cast<uint8_t*>(in);
    s.avail_in = uint32_t(length);
    s.next_out = out.data();
    s.avail_out = uint32_t(out.size());
    s.end_of_stream = 1;
    isal_deflate(&s);
    return s.total_out;
}

size_t zlib(const unsigned char* dictionary, size_t dictionaryLength, const unsigned char* in, size_t length, int level,
            Bytes& out) {
    z_stream s{};
    deflateInit2(&s, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    if (dictionaryLength) deflateSetDictionary(&s, dictionary, uInt(dictionaryLength));
    out.resize(deflateBound(&s, uLong(length)));
    s.next_in = const_cast<Bytef*>(in);
    s.avail_in = uInt(length);
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    const size_t produced = s.total_out;
    deflateEnd(&s);
    return produced;
}

size_t libdeflate(const unsigned char*, size_t, const unsigned char* in, size_t length, int level, Bytes& out) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    out.resize(libdeflate_deflate_compress_bound(c, length));
    const size_t produced = libdeflate_deflate_compress(c, in, length, out.data(), out.size());
    libdeflate_free_compressor(c);
    return produced;
}

Bytes readWhole(const char* path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    Bytes bytes(size_t(file.tellg()));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

// One file's deflated size as the writer makes it: up to one block whole, larger ones in blocks.
size_t deflateFile(const std::string& engine, int level, const Bytes& input, size_t block, Bytes& out) {
    size_t total = 0;
    for (size_t at = 0; at < input.size() || at == 0; at += block) {
        const size_t length = std::min(block, input.size() - at);
        const size_t dictionary = std::min(at, kWindow);
        const unsigned char* in = input.data() + at;
        if (engine == "isal")
            total += isal(in - dictionary, dictionary, in, length, level, out);
        else if (engine == "zlib")
            total += zlib(in - dictionary, dictionary, in, length, level, out);
        else
            total += libdeflate(nullptr, 0, in, length, level, out);
        if (length == 0) break;
    }
    return total;
}

}  // namespace

// deflate-engines <file> [block-KiB] [engine:level ...]: the file as one input.
// deflate-engines --files <list> [block-KiB] [engine:level ...]: each file of the list (one path a line) on
// its own, as the archive holds them.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: deflate-engines [--files] <file> [block-KiB] [engine:level ...]\n");
        return 2;
    }
    const bool perFile = std::string(argv[1]) == "--files";
    if (perFile) ++argv, --argc;
    std::vector<Bytes> inputs;
    if (perFile) {
        std::ifstream list(argv[1]);
        for (std::string path; std::getline(list, path);) inputs.push_back(readWhole(path.c_str()));
    } else {
        inputs.push_back(readWhole(argv[1]));
    }
    size_t inputBytes = 0;
    for (const Bytes& input : inputs) inputBytes += input.size();
    const size_t block = argc > 2 && std::stoul(argv[2]) ? std::stoul(argv[2]) * 1024 : inputBytes + 1;
    struct Run {
        std::string engine;
        int level;
    };
    std::vector<Run> runs;
    for (int i = 3; i < argc; ++i) {
        const std::string spec = argv[i];
        const size_t colon = spec.find(':');
        runs.push_back({spec.substr(0, colon), std::stoi(spec.substr(colon + 1))});
    }
    if (runs.empty())
        runs = {{"isal", 1},       {"isal", 2},       {"isal", 3},       {"zlib", 1},
                {"zlib", 6},       {"zlib", 9},       {"libdeflate", 1}, {"libdeflate", 3},
                {"libdeflate", 6}, {"libdeflate", 9}, {"libdeflate", 12}};
    std::printf("%s: %zu files, %zu bytes, blocks of %zu KiB\n", argv[1], inputs.size(), inputBytes, block / 1024);
    std::fflush(stdout);
    Bytes out;
    for (const Run& run : runs) {
        const double start = cpuSeconds();
        size_t total = 0;
        for (const Bytes& input : inputs) total += deflateFile(run.engine, run.level, input, block, out);
        const double seconds = cpuSeconds() - start;
        std::printf("%-10s %2d  %12zu  %.4f  %7.2f s CPU\n", run.engine.c_str(), run.level, total,
                    double(total) / double(inputBytes), seconds);
        std::fflush(stdout);
    }
}

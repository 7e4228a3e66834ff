// Leaks inside third-party libraries that these tests drive and that we cannot free: LeakSanitizer reads
// this list at exit. x265 (behind libheif's HEVC encoder) keeps allocations of every encode.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

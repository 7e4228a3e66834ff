// The sanitized build's defaults, compiled into each of its programs; options in the environment
// (ASAN_OPTIONS) still win.
//
// intercept_tls_get_addr=0: clang 14's runtime sizes a thread's dynamic TLS blocks by a glibc 2.19 header
// it guesses at from the block's address (16 bytes past a page). Newer glibc keeps no such header, so
// now and then, as the allocator places a block, the guess reads garbage as the block's bounds and the
// leak check's tracer faults scanning it ("Tracer caught signal 11") after a program that passed. Without
// the interception the blocks are scanned as the heap allocations they are, reached from the thread's dtv.

extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

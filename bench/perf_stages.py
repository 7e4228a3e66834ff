#!/usr/bin/env python3
"""Where nuvra-bench's CPU samples go, by thread and by stage, from `perf script -F comm,tid,ip,sym,dso`.

Each sample is named by the first rule that matches its call chain (leaf first), so that every sample has
a stage: the libraries' inner loops carry no symbols, and are named by the entry points of ours that call
them or by the library itself. Threads are grouped by name (the pool's "compute", "sealing", "checksums",
"key-derivation" with its Argon2id lanes, "packaging" for the worker, and the tool's own thread).
"""
import collections
import re
import sys

RULES = [
    ("key derivation (Argon2id)", r"libargon2|argon2_|fill_memory_blocks"),
    ("MAC read-back (HMAC-SHA-512)", r"appendMAC|ArchiveMessageAuthenticator"),
    ("deflate", r"libisal.*isal_deflate|isal_deflate|RawDeflater::deflate|deflateBlock|^deflate$|libz\.so"),
    ("SHA-256", r"Sha256Hasher|SHA256|sha256|EVP_Digest"),
    ("CRC-32", r"crc32"),
    ("AES-GCM seal", r"AesGcmCipher::seal|aes_gcm|gcm_|EVP_Encrypt"),
    ("fsync", r"fsync|sync_file|syncfs|file_write_and_wait"),
    ("file reads (kernel copy)", r"ksys_read|ksys_pread|vfs_read|filemap_read"),
    ("file writes (kernel)", r"ksys_write|vfs_write|ksys_pwrite"),
    ("open, stat, close", r"do_sys_open|do_filp_open|statx|newfstat|__x64_sys_close|__fput"),
    ("page faults", r"asm_exc_page_fault|do_user_addr_fault|handle_mm_fault"),
    ("memory copies", r"memmove|memcpy"),
    ("locks and waits", r"futex|schedule|pthread_cond|__lll_lock|sched_yield"),
    ("allocation", r"malloc|_int_free|cfree|sysmalloc|madvise|munmap|mmap|brk"),
    ("planning and catalog", r"Planner|DirectoryWalker|DirectoryListing|nlohmann|json::|ItemStatus"),
    ("program start and exit", r"_dl_|dl_main|do_lookup|elf_load|execve|exit_mmap|_dl_fini"),
    ("kernel, other", r"\[kernel"),
]
COMPILED = [(name, re.compile(pattern)) for name, pattern in RULES]


def stage(frames):
    for name, pattern in COMPILED:
        if any(pattern.search(frame) for frame in frames):
            return name
    return "other (ours, unnamed)"


def main():
    by_thread = collections.defaultdict(collections.Counter)
    total = 0
    comm, frames = None, []

    def flush():
        nonlocal total
        if comm is None:
            return
        total += 1
        by_thread[comm][stage(frames)] += 1

    for line in sys.stdin:
        if not line.strip():
            flush()
            comm, frames = None, []
        elif not line[0].isspace():
            comm = line.split()[0]
        else:
            parts = line.split(None, 1)
            frames.append(parts[1].strip() if len(parts) > 1 else "")
    flush()
    if not total:
        print("no samples")
        return
    stages = collections.Counter()
    for counts in by_thread.values():
        stages.update(counts)
    print(f"share of CPU samples ({total}) by stage, all threads:")
    for name, n in stages.most_common():
        print(f"  {name:32s} {100 * n / total:5.1f} %")
    print("by thread (share of all samples):")
    for thread, counts in sorted(by_thread.items(), key=lambda kv: -sum(kv[1].values())):
        n = sum(counts.values())
        detail = ", ".join(f"{k} {100 * v / total:.1f}" for k, v in counts.most_common(6))
        print(f"  {thread:15s} {100 * n / total:5.1f} %: {detail}")


if __name__ == "__main__":
    main()

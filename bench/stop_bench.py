"""What the benchmarks that stop a nuvra-bench command share: where things are, the incompressible file, the
figures' summary.

    bench/<script>.py [build-dir] [work-dir]

NUVRA_LARGE_GIB sets the file's size (default 2), NUVRA_BENCH_RUNS the runs (default 5).
"""
import os
import statistics
import sys

PASSWORD = b"correct horse battery staple\n"


class Setting:
    def __init__(self, work_name):
        self.build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build")
        self.work = os.path.realpath(sys.argv[2] if len(sys.argv) > 2 else
                                     os.path.join(os.environ.get("TMPDIR", "/tmp"), work_name))
        self.bench = os.path.join(self.build, "bench/nuvra-bench/nuvra-bench")
        self.runs = int(os.environ.get("NUVRA_BENCH_RUNS", "5"))
        self.size = int(float(os.environ.get("NUVRA_LARGE_GIB", "2")) * (1 << 30))
        self.temporary = os.path.join(self.work, "temporary")
        os.environ["NUVRA_TEMP_BASE"] = self.temporary

    def start(self):
        """Checks that the tool is built and makes the work folder."""
        if not os.access(self.bench, os.X_OK):
            sys.exit(f"build nuvra-bench first ({self.bench})")
        os.makedirs(self.work, exist_ok=True)

    def write_incompressible(self, path):
        """Writes the file of random bytes, unless it is there already at its size."""
        if os.path.exists(path) and os.path.getsize(path) == self.size:
            return
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            for _ in range(self.size >> 20):
                out.write(os.urandom(1 << 20))


def summary(values, unit, digits=3):
    """Median, range and every figure."""
    return (f"median {statistics.median(values):.{digits}f} {unit}  range {min(values):.{digits}f}-"
            f"{max(values):.{digits}f} {unit}  ({', '.join(f'{v:.{digits}f}' for v in values)})")

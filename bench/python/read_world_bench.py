"""Times the Python reader on the installed sample worlds and pond:
read_world_bench.py DATADIR (further arguments, such as the benchmark
programs' options that scripts/bench.sh passes to every benchmark, are
ignored). Each file is read 20 times from the page cache; the table gives
the fastest and the median reading."""

import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "python"))
import zoetropica  # noqa: E402

FILES = [("DefaultWorld.lif", zoetropica.read_world), ("SmallWorld.lif", zoetropica.read_world),
         ("MediumWorld.lif", zoetropica.read_world), ("LargeWorld.lif", zoetropica.read_world),
         ("HugeWorld.lif", zoetropica.read_world), ("DefaultPond.pnd", zoetropica.read_pond)]
REPEATS = 20


def main():
    data_dir = Path(sys.argv[1])
    print(f"{'file':<18}{'MB':>8}{'fastest ms':>12}{'median ms':>12}{'MB/s':>10}")
    for name, reader in FILES:
        path = data_dir / name
        seconds = []
        for _ in range(REPEATS):
            start = time.perf_counter()
            reader(path)
            seconds.append(time.perf_counter() - start)
        megabytes = path.stat().st_size / 1e6
        print(f"{name:<18}{megabytes:>8.2f}{min(seconds) * 1e3:>12.2f}"
              f"{statistics.median(seconds) * 1e3:>12.2f}{megabytes / min(seconds):>10.0f}")


if __name__ == "__main__":
    main()

"""The package installs with pip from the repository, offline, into a
virtual environment that sees Debian's NumPy and pandas."""

import shutil
import subprocess
import sys
from pathlib import Path

PACKAGE = Path(__file__).resolve().parents[1]


def test_pip_installs_the_package(tmp_path, data_dir):
    # A copy, so that the build leaves nothing in the source tree.
    source = tmp_path / "python"
    shutil.copytree(PACKAGE, source, ignore=shutil.ignore_patterns(
        "tests", "build", "*.egg-info", "__pycache__"))
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = venv / "bin" / "python"
    subprocess.run([str(python), "-m", "pip", "install", "--quiet", "--no-index",
                    "--no-build-isolation", str(source)], check=True, timeout=300)
    script = ("import sys, zoetropica; w = zoetropica.read_world(sys.argv[1]); "
              "print(zoetropica.__file__, len(w.animals))")
    shown = subprocess.run([str(python), "-c", script, str(data_dir / "SmallWorld.lif")],
                           cwd=tmp_path, check=True, capture_output=True, text=True).stdout.split()
    assert shown[0].startswith(str(venv)) and shown[1] == "36"

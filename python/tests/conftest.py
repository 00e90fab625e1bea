"""Shared fixtures: the installed programs and data, and run folders made by
the headless runner. ZOE_DIST_DIR names the installation folder (CTest sets
it); without it the build's own build/dist is used."""

import os
import shutil
import subprocess
from pathlib import Path

import pytest

SAMPLE_WORLDS = ("DefaultWorld", "SmallWorld", "MediumWorld", "LargeWorld", "HugeWorld")


@pytest.fixture(scope="session")
def dist_dir():
    default = Path(__file__).resolve().parents[2] / "build" / "dist"
    dist = Path(os.environ.get("ZOE_DIST_DIR", default)).resolve()
    if not (dist / "zoetropica-headless").exists() or not (dist / "DataDir").is_dir():
        pytest.fail(f"no installed programs and DataDir in {dist}: build them (make all) "
                    "or point ZOE_DIST_DIR at an installation folder")
    return dist


@pytest.fixture(scope="session")
def data_dir(dist_dir):
    return dist_dir / "DataDir"


@pytest.fixture(scope="session")
def work_dir(tmp_path_factory, data_dir):
    """A working folder with a copy of the installed DataDir, for the runner."""
    work = tmp_path_factory.mktemp("work")
    shutil.copytree(data_dir, work / "DataDir")
    return work


@pytest.fixture(scope="session")
def headless(dist_dir, work_dir):
    """Runs zoetropica-headless in the working folder; its completed process."""
    def run(*args):
        result = subprocess.run([str(dist_dir / "zoetropica-headless"), "--quiet", *map(str, args)],
                                cwd=work_dir, capture_output=True, text=True, timeout=600)
        assert result.returncode == 0, result.stderr + result.stdout
        return result
    return run


@pytest.fixture(scope="session")
def run_dir(headless, work_dir):
    """The record of 3000 rounds of a new default world, seed 1."""
    out = work_dir / "run-3000"
    headless("--new", "--rounds", 3000, "--seed", 1, "--out", out)
    return out

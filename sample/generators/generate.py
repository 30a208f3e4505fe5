"""Runs one generator for the build: generate.py NAME OUTPUT_FOLDER STAMP_FILE.

A generator is a module beside this file with a function generate(folder). Its output is kept in the user's cache
folder under a digest of the sources it imports, so other build folders only copy it. STAMP_FILE lists the files
written, and STAMP_FILE.d tells the build which sources they came from.
"""
import ast
import fcntl
import hashlib
import importlib
import os
import shutil
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).absolute().parent
KEPT_VERSIONS = 4


def sources_of(module, found):
    """Adds the module's file and those of all the local modules that it imports to `found`."""
    path = HERE / f"{module}.py"
    if path.exists() and path not in found:
        found.add(path)
        for statement in ast.walk(ast.parse(path.read_text(encoding="utf-8"))):
            if isinstance(statement, ast.Import):
                for alias in statement.names:
                    sources_of(alias.name, found)
            elif isinstance(statement, ast.ImportFrom):
                sources_of(statement.module, found)
    return found


def cache_folder(name, fallback):
    folder = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "veltora-sample" / name
    try:
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "lock").touch()
    except OSError:
        folder = fallback / name
        folder.mkdir(parents=True, exist_ok=True)
    return folder


def fill_cache(name, entry):
    if not entry.exists():
        with tempfile.TemporaryDirectory(dir=entry.parent) as scratch:
            unfinished = Path(scratch) / "output"
            importlib.import_module(name).generate(unfinished)
            unfinished.rename(entry)
    os.utime(entry)
    versions = sorted((path for path in entry.parent.iterdir() if path.is_dir()), key=os.path.getmtime)
    for stale in versions[:-KEPT_VERSIONS]:
        shutil.rmtree(stale)


def install(entry, output, stamp):
    """Replaces the files of the previous run, so that none that the generator no longer makes is left behind."""
    if stamp.exists():
        for name in stamp.read_text(encoding="utf-8").splitlines():
            (output / name).unlink(missing_ok=True)
            # And the folders that held nothing else, which the listing of a data folder would name.
            for folder in (output / name).parents:
                if folder == output or not folder.is_relative_to(output):
                    break
                try:
                    folder.rmdir()
                except OSError:
                    break
    shutil.copytree(entry, output, dirs_exist_ok=True, copy_function=shutil.copyfile)
    names = sorted(str(path.relative_to(entry)) for path in entry.rglob("*") if path.is_file())
    stamp.write_text("\n".join(names) + "\n", encoding="utf-8")


def main(name, output, stamp):
    output, stamp = Path(output), Path(stamp)
    stamp.parent.mkdir(parents=True, exist_ok=True)
    sources = sorted(sources_of(name, set()))
    digest = hashlib.sha256(b"".join(path.read_bytes() for path in sources)).hexdigest()[:20]
    cache = cache_folder(name, fallback=stamp.parent / "cache")
    with open(cache / "lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        fill_cache(name, cache / digest)
        install(cache / digest, output, stamp)
    target, *inputs = (str(path).replace(" ", "\\ ") for path in [stamp, *sources])
    Path(f"{stamp}.d").write_text(f"{target}: {' '.join(inputs)}\n", encoding="utf-8")


if __name__ == "__main__":
    os.environ["OPENBLAS_NUM_THREADS"] = "1"
    main(*sys.argv[1:])

#!/usr/bin/env python3
"""zip_folder.py FOLDER NAME ZIP: writes ZIP holding FOLDER's files under the folder NAME."""
import sys
import zipfile
from pathlib import Path

folder, name, target = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
partial = target.with_suffix(".partial")
with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as archive:
    for path in sorted(folder.rglob("*")):
        if path.is_file():
            archive.write(path, f"{name}/{path.relative_to(folder).as_posix()}")
partial.replace(target)

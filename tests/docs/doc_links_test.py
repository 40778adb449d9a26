#!/usr/bin/env python3
"""The project's documents point at things that exist: every relative link
and picture, every heading a link names, and every source path they quote
in backticks (a file, a folder, or a file stem such as
`launcher/delivery/ServerData`)."""
import glob
import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TOP = ("launcher", "ui", "engine", "script", "tools", "tests", "bench", "build-aux", "cmake", "fuzz",
       "resources", "docs")
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
QUOTED = re.compile(r"`([^`\s]+)`")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*$", re.M)


def documents(root):
    found = [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    found += sorted(glob.glob(os.path.join(root, "tools", "*", "README.md")))
    return [f for f in found if os.path.isfile(f)]


def anchors(path):
    """GitHub's heading anchors of a Markdown file."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    result = set()
    for title in HEADING.findall(text):
        slug = re.sub(r"[^\w\- ]", "", title.replace("`", "").lower()).replace(" ", "-")
        result.add(slug)
    return result


def path_exists(root, quoted):
    path = os.path.join(root, quoted.rstrip("/"))
    if os.path.exists(path):
        return True
    # A file stem: a class's header and source under one name.
    return bool(glob.glob(glob.escape(path) + ".*"))


def problems(root):
    found = []
    for doc in documents(root):
        with open(doc, encoding="utf-8") as f:
            text = f.read()
        name = os.path.relpath(doc, root)
        base = os.path.dirname(doc)
        for target in LINK.findall(text):
            if re.match(r"^[a-z]+:", target):
                continue
            file_part, _, fragment = target.partition("#")
            path = os.path.normpath(os.path.join(base, file_part)) if file_part else doc
            if not os.path.exists(path):
                found.append(f"{name}: link to a missing file: {target}")
            elif fragment and path.endswith(".md") and fragment not in anchors(path):
                found.append(f"{name}: link to a missing heading: {target}")
        for quoted in QUOTED.findall(text):
            if quoted.split("/")[0] not in TOP or "/" not in quoted:
                continue
            if any(c in quoted for c in "*<>|{}") or "..." in quoted:
                continue
            if not path_exists(root, quoted):
                found.append(f"{name}: names a missing path: {quoted}")
    return found


class DocLinksTest(unittest.TestCase):
    def test_every_link_picture_and_path_resolves(self):
        self.assertEqual([], problems(ROOT))

    def test_a_broken_link_heading_or_path_is_found(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "docs"))
            os.makedirs(os.path.join(root, "launcher", "core"))
            open(os.path.join(root, "launcher", "core", "Kept.h"), "w").close()
            with open(os.path.join(root, "docs", "a.md"), "w", encoding="utf-8") as f:
                f.write("# A title\n\n## The `make run` path\n")
            with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
                f.write("[ok](docs/a.md#the-make-run-path) ![gone](docs/gone.png) [bad](docs/a.md#no-such)\n"
                        "`launcher/core/Kept` `launcher/core/Kept.h` `launcher/core/Moved.h` `launcher/*.cpp`\n"
                        "[web](https://example.test/x)\n")
            self.assertEqual(["README.md: link to a missing file: docs/gone.png",
                              "README.md: link to a missing heading: docs/a.md#no-such",
                              "README.md: names a missing path: launcher/core/Moved.h"], problems(root))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[1:])

#!/usr/bin/env python3
"""Checks the Linux desktop integration files: the desktop entry (desktop-file-validate, no
errors, warnings or hints), the AppStream metainfo (appstreamcli validate --no-net --strict),
that both name the same application, and the hicolor icons they point to.

usage: check_desktop_files.py SOURCE_DIR
"""
import configparser
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

APP_ID = "io.github.tovaline.Tovaline"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    return result.returncode, (result.stdout + result.stderr).strip()


def check_desktop_entry(path):
    code, output = run(["desktop-file-validate", path])
    check(code == 0 and output == "", f"desktop-file-validate:\n{output}")
    parser = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    entry = parser["Desktop Entry"]
    expected = {"Type": "Application", "Name": "Tovaline4.0", "Icon": APP_ID, "Exec": "tovaline",
                "Terminal": "false",
                # Qt's xcb windows carry the executable's name as their WM_CLASS class.
                "StartupWMClass": "tovaline"}
    for key, value in expected.items():
        check(entry.get(key) == value, f"desktop entry: {key}={entry.get(key)}, expected {value}")
    check("Utility" in entry.get("Categories", "").split(";"), "desktop entry: no Utility category")
    for key in ("GenericName", "Comment", "Keywords"):
        for variant in (key, f"{key}[zh_CN]"):
            check(entry.get(variant, "").strip() != "", f"desktop entry: {variant} missing")
        check(any("\u4e00" <= c <= "\u9fff" for c in entry.get(f"{key}[zh_CN]", "")),
              f"desktop entry: {key}[zh_CN] is not Chinese")


def check_metainfo(path):
    code, output = run(["appstreamcli", "validate", "--no-net", "--strict", path])
    check(code == 0, f"appstreamcli validate:\n{output}")
    root = ET.parse(path).getroot()
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    check(root.findtext("id") == APP_ID, f"metainfo: id {root.findtext('id')}")
    check(root.findtext("launchable") == f"{APP_ID}.desktop", "metainfo: launchable")
    check(root.findtext("name") == "Tovaline4.0", "metainfo: name")
    for tag in ("summary", "description/p"):
        languages = {e.get(lang) for e in root.findall(tag)}
        check({None, "zh_CN"} <= languages, f"metainfo: {tag} in English and zh_CN: {languages}")
    releases = [r.get("version") for r in root.findall("releases/release")]
    check(releases[:1] == ["4.0.0.0"], f"metainfo: newest release {releases[:1]}")
    check(root.find("content_rating").get("type") == "oars-1.1", "metainfo: content rating")
    images = [i.text for i in root.findall("screenshots/screenshot/image")]
    check(images and all(i.startswith("https://") for i in images), f"metainfo: screenshots {images}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(26)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    width, height, depth, colour = struct.unpack(">IIBB", head[16:26])
    return width, height, depth, colour


def check_icons(hicolor):
    for size in (16, 32, 48, 64, 128, 256):
        path = os.path.join(hicolor, f"{size}x{size}", "apps", f"{APP_ID}.png")
        if not os.path.exists(path):
            check(False, f"icon missing: {path}")
            continue
        check(png_size(path) == (size, size, 8, 6), f"{path}: {png_size(path)}, expected "
              f"{size} x {size} RGBA")
    svg = os.path.join(hicolor, "scalable", "apps", f"{APP_ID}.svg")
    try:
        check(ET.parse(svg).getroot().tag.endswith("svg"), f"{svg}: not an SVG")
    except (OSError, ET.ParseError) as error:
        check(False, f"{svg}: {error}")


def main():
    source = sys.argv[1]
    check_desktop_entry(os.path.join(source, "app", "linux", f"{APP_ID}.desktop"))
    check_metainfo(os.path.join(source, "app", "linux", f"{APP_ID}.metainfo.xml"))
    check_icons(os.path.join(source, "assets", "icons", "hicolor"))
    for message in failures:
        print("FAIL:", message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Compiles the Windows resource script with mingw-w64 windres and checks what the program file
would carry: the DEFAULT_ICON group, the version block (strings decoded, Chinese included) and
the manifest, for the 32-bit build and for the 64-bit variant of the manifest.

usage: check_windows_resources.py WINDRES SOURCE_DIR WORK_DIR
Exits 77 (skipped) when windres is not installed.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
NEUTRAL, ZH_CN = 0x0000, 0x0804
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def read_res(path):
    """Yields (type, name, language, data) of each entry of a .res file."""
    data = open(path, "rb").read()
    pos = 0

    def ident(at):
        if struct.unpack_from("<H", data, at)[0] == 0xFFFF:
            return struct.unpack_from("<H", data, at + 2)[0], at + 4
        end = at
        while struct.unpack_from("<H", data, end)[0] != 0:
            end += 2
        return data[at:end].decode("utf-16-le"), end + 2

    while pos + 8 <= len(data):
        size, header_size = struct.unpack_from("<II", data, pos)
        kind, at = ident(pos + 8)
        name, at = ident(at)
        at = (at + 3) & ~3
        _, _, language = struct.unpack_from("<IHH", data, at)
        body = data[pos + header_size:pos + header_size + size]
        if size:  # the leading empty entry of every .res file
            yield kind, name, language, body
        pos = (pos + header_size + size + 3) & ~3


def decode_rc_string(text):
    if text.startswith('L"'):
        return re.sub(r"\\x([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), text[2:-1])
    return text[1:-1].replace('""', '"')


def compile_script(windres, source, work, defines, tag):
    res = os.path.join(work, f"tovaline-{tag}.res")
    # The script includes no headers, so the host's C preprocessor serves as well as a cross gcc.
    command = [windres, "--preprocessor=cpp", *[f"-D{d}" for d in defines],
               "-J", "rc", "-O", "res", "-i", source, "-o", res]
    subprocess.run(command, check=True, cwd=work)  # run elsewhere: paths resolve from the script
    dump = subprocess.run([windres, "-J", "res", "-O", "rc", "-i", res], check=True,
                          capture_output=True, text=True).stdout
    return list(read_res(res)), dump


def check_version_block(entries, dump, tag):
    versions = [e for e in entries if e[0] == RT_VERSION]
    check(len(versions) == 1 and versions[0][1] == 1 and versions[0][2] == ZH_CN,
          f"{tag}: one version block, id 1, language 0x0804")
    block = dump[dump.find("VERSIONINFO"):]
    fixed = block[:block.find("BEGIN")]
    for line in ("FILEVERSION 4, 0, 0, 0", "PRODUCTVERSION 4, 0, 0, 0", "FILEOS 0x4",
                 "FILETYPE 0x1"):
        check(re.search(rf"^\s*{line}\s*$", fixed, re.M) is not None,
              f"{tag}: version block lacks {line!r}")
    # windres leaves out FILEFLAGS and FILESUBTYPE when they are 0.
    check("FILEFLAGS " not in fixed and "FILESUBTYPE" not in fixed,
          f"{tag}: file flags and subtype must be 0:\n{fixed}")
    check('BLOCK "080404b0"' in block, f"{tag}: no string table 080404b0")
    check(re.search(r'VALUE "Translation", 0x804, 1200\b', block) is not None,
          f"{tag}: no translation entry 0x804, 1200")
    strings = {key: decode_rc_string(value) for key, value in
               re.findall(r'VALUE "(\w+)", (L?"(?:[^"]|"")*")', block)}
    expected = {"FileVersion": "4.0.0.0", "ProductVersion": "4.0.0.0",
                "ProductName": "Tovaline4.0", "FileDescription": "Tovaline4.0",
                "Comments": "小米设备型号查询"}
    check(strings == expected, f"{tag}: version strings {strings}, expected {expected}")


def check_icon(entries, ico_path, tag):
    groups = [e for e in entries if e[0] == RT_GROUP_ICON]
    check([(g[1], g[2]) for g in groups] == [("DEFAULT_ICON", NEUTRAL)],
          f"{tag}: icon groups {[(g[1], hex(g[2])) for g in groups]}, expected DEFAULT_ICON, neutral")
    if len(groups) != 1:
        return
    group = groups[0][3]
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    check(kind == 1 and count == 1, f"{tag}: the icon group holds {count} images, expected 1")
    width, height, _, _, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6)
    check((width, height, bits) == (32, 32, 32),
          f"{tag}: icon image {width}x{height}x{bits}, expected 32x32x32")
    images = {e[1]: e[3] for e in entries if e[0] == RT_ICON}
    ico = open(ico_path, "rb").read()
    offset = struct.unpack_from("<I", ico, 6 + 12)[0]
    check(images.get(icon_id) == ico[offset:], f"{tag}: RT_ICON {icon_id} is not the .ico's image")
    header = images.get(icon_id, b"\0" * 40)
    check(struct.unpack_from("<IiiHH", header, 0) == (40, 32, 64, 1, 32),
          f"{tag}: the icon image is not a 32 x 32 32-bit bitmap with its mask")


def check_manifest(entries, architecture, tag):
    manifests = [e for e in entries if e[0] == RT_MANIFEST]
    check([(m[1]) for m in manifests] == [1], f"{tag}: expected one manifest with id 1")
    if not manifests:
        return
    ns = {"a": "urn:schemas-microsoft-com:asm.v1"}
    root = ET.fromstring(manifests[0][3])
    own = root.find("a:assemblyIdentity", ns)
    check(own is not None and own.get("type") == "win32"
          and own.get("processorArchitecture") == architecture
          and own.get("name") != "Microsoft.Windows.Common-Controls",
          f"{tag}: the manifest needs an identity of its own, win32, {architecture}")
    deps = root.findall("a:dependency/a:dependentAssembly/a:assemblyIdentity", ns)
    check([(d.get("name"), d.get("version"), d.get("processorArchitecture"), d.get("language"),
            d.get("type"), d.get("publicKeyToken")) for d in deps] ==
          [("Microsoft.Windows.Common-Controls", "6.0.0.0", architecture, "*", "win32",
            "6595b64144ccf1df")], f"{tag}: dependencies {[d.attrib for d in deps]}")
    text = manifests[0][3].decode("utf-8")
    for absent in ("requestedExecutionLevel", "trustInfo", "dpiAware", "dpiAwareness"):
        check(absent not in text, f"{tag}: the manifest must not declare {absent}")


def main():
    windres, source_dir, work = sys.argv[1:4]
    if not shutil.which(windres):
        print(f"{windres} not installed: skipped")
        return 77
    os.makedirs(work, exist_ok=True)
    script = os.path.join(source_dir, "app", "windows", "tovaline.rc")
    ico = os.path.join(source_dir, "app", "windows", "tovaline.ico")
    for tag, defines, architecture in (("32-bit", [], "x86"),
                                       ("64-bit", ["TOVALINE_64BIT_MANIFEST"], "*")):
        entries, dump = compile_script(windres, script, work, defines, tag)
        kinds = sorted({e[0] for e in entries})
        check(kinds == [RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST],
              f"{tag}: resource types {kinds}; the program carries nothing else")
        check_icon(entries, ico, tag)
        check_version_block(entries, dump, tag)
        check_manifest(entries, architecture, tag)
    for message in failures:
        print("FAIL:", message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

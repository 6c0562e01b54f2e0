#!/usr/bin/env python3
"""demo.exe's resources read back with icoutils' wrestool and icotool: the
icon at 16, 32, 48 and 256 pixels, the version information (names, the
project's version from packaging/changelog, the licence's copyright line and
the zlib licence), and the manifest, well-formed XML with per-monitor DPI
awareness (v2, with the older dpiAware), Windows 10 and 11 as supported and
common controls 6.

usage: resources.py DEMO_EXE SOURCE_DIR"""
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

exe, source = sys.argv[1], sys.argv[2]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def resource(kind):
    return subprocess.run(["wrestool", "-x", "--raw", f"--type={kind}", exe], check=True, capture_output=True).stdout


listing = subprocess.run(["wrestool", "-l", exe], check=True, capture_output=True, text=True)
print(listing.stdout, end="")
for kind, name in ((14, "icon"), (16, "version information"), (24, "manifest")):
    if f"--type={kind} " not in listing.stdout:
        sys.exit(f"tests/windows/resources.py: {exe} holds no {name}: {listing.stdout or listing.stderr}")

# The icon: wrestool puts the group and its pictures together as an .ico.
with tempfile.NamedTemporaryFile(suffix=".ico") as ico:
    ico.write(subprocess.run(["wrestool", "-x", "--type=14", exe], check=True, capture_output=True).stdout)
    ico.flush()
    icons = subprocess.run(["icotool", "-l", ico.name], check=True, capture_output=True, text=True).stdout
sizes = sorted(int(w) for w, h in re.findall(r"--width=(\d+) --height=(\d+)", icons) if w == h)
check(sizes == [16, 32, 48, 256], f"the icon's sizes are {sizes}, not 16, 32, 48 and 256: {icons}")


# VS_VERSIONINFO: nodes of (length, value length, type, key, value, children),
# each aligned to 4 bytes.
def nodes(data, start, end):
    while start + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", data, start)
        if length == 0:
            break
        key_end = start + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[start + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        size = value_length * 2 if kind == 1 else value_length
        yield key, data[value_at:value_at + size], (value_at + size + 3) & ~3, start + length
        start = (start + length + 3) & ~3


version = resource(16)
root = next(nodes(version, 0, len(version)))
check(root[0] == "VS_VERSION_INFO", f"the version resource is {root[0]!r}")
signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIIIII", root[1])
check(signature == 0xFEEF04BD, "the version resource has no fixed file information")
strings = {}
for key, _, children, end in nodes(version, root[2], root[3]):
    if key == "StringFileInfo":
        for _, _, table_children, table_end in nodes(version, children, end):
            for name, value, _, _ in nodes(version, table_children, table_end):
                strings[name] = value.decode("utf-16-le").rstrip("\0")
print("version information:", strings)

changelog = open(f"{source}/packaging/changelog").readline()
project_version = re.match(r"demo \(([0-9.]+)\)", changelog).group(1)
numbers = [int(n) for n in project_version.split(".")] + [0]
check((file_ms, file_ls) == (numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3])
      and (product_ms, product_ls) == (file_ms, file_ls), f"the fixed version is not {project_version}")
copyright_line = next(l.strip() for l in open(f"{source}/LICENSE") if l.startswith("Copyright"))
expected = {
    "ProductName": "demo",
    "OriginalFilename": "demo.exe",
    "ProductVersion": project_version,
    "FileVersion": project_version,
}
for name, value in expected.items():
    check(strings.get(name) == value, f"{name} is {strings.get(name)!r}, not {value!r}")
check(strings.get("FileDescription", "").startswith("demo: "), f"FileDescription is {strings.get('FileDescription')!r}")
legal = strings.get("LegalCopyright", "")
check(legal.startswith(copyright_line) and "zlib" in legal,
      f"LegalCopyright is {legal!r}: not the licence's line ({copyright_line!r}) and the zlib licence")

# The manifest.
manifest = resource(24)
try:
    xml = ET.fromstring(manifest)
except ET.ParseError as e:
    failures.append(f"the manifest is not well-formed XML: {e}")
    xml = ET.Element("none")
V1, V3 = "urn:schemas-microsoft-com:asm.v1", "urn:schemas-microsoft-com:asm.v3"
COMPAT = "urn:schemas-microsoft-com:compatibility.v1"
S2005, S2016 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings", "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
keys = {
    "dpiAwareness": xml.findtext(f"{{{V3}}}application/{{{V3}}}windowsSettings/{{{S2016}}}dpiAwareness", ""),
    "dpiAware": xml.findtext(f"{{{V3}}}application/{{{V3}}}windowsSettings/{{{S2005}}}dpiAware", ""),
    "supportedOS": [e.get("Id") for e in xml.findall(f"{{{COMPAT}}}compatibility/{{{COMPAT}}}application/{{{COMPAT}}}supportedOS")],
    "dependency": [(e.get("name"), e.get("version"))
                   for e in xml.findall(f"{{{V1}}}dependency/{{{V1}}}dependentAssembly/{{{V1}}}assemblyIdentity")],
}
print("manifest:", keys)
check([a.strip() for a in keys["dpiAwareness"].split(",")][0] == "PerMonitorV2", "dpiAwareness does not ask for PerMonitorV2 first")
check(keys["dpiAware"].strip() == "true/pm", "dpiAware is not true/pm")
check("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" in keys["supportedOS"], "Windows 10 and 11 are not a supported OS")
check(("Microsoft.Windows.Common-Controls", "6.0.0.0") in keys["dependency"], "no dependency on common controls 6")

for f in failures:
    print(f"tests/windows/resources.py: {exe}: {f}", file=sys.stderr)
sys.exit(1 if failures else 0)

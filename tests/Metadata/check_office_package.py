"""Opens an OpenXML package as an office application would begin to, and prints every problem found."""
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET
from urllib.parse import unquote

CT = "{http://schemas.openxmlformats.org/package/2006/content-types}"
RELS = "{http://schemas.openxmlformats.org/package/2006/relationships}"

problems = []
with zipfile.ZipFile(sys.argv[1]) as package:
    bad = package.testzip()
    if bad is not None:
        problems.append(f"CRC mismatch in {bad}")
    names = {n.lower() for n in package.namelist() if not n.endswith("/")}
    parsed = {}
    for name in package.namelist():
        if name.endswith(".xml") or name.endswith(".rels"):
            try:
                parsed[name] = ET.fromstring(package.read(name))
            except ET.ParseError as error:
                problems.append(f"{name} does not parse: {error}")
    for required in ("[Content_Types].xml", "_rels/.rels"):
        if required not in parsed:
            problems.append(f"{required} is missing")
    if "[Content_Types].xml" in parsed:
        for override in parsed["[Content_Types].xml"].iter(CT + "Override"):
            part = unquote(override.get("PartName", "")).lstrip("/").lower()
            if part not in names:
                problems.append(f"Override names the missing part {part}")
    if "_rels/.rels" in parsed:
        for relationship in parsed["_rels/.rels"].iter(RELS + "Relationship"):
            if relationship.get("TargetMode") == "External":
                continue
            target = posixpath.normpath(unquote(relationship.get("Target", "")).lstrip("/")).lower()
            if target not in names:
                problems.append(f"a package relationship targets the missing part {target}")
print("\n".join(problems))

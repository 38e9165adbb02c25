#!/usr/bin/env python3
"""Moves the inline tracks of a scene into content/tracks/ files in the compact point-list form.

    tools/extract_tracks.py content/scenes/train_simulation.json [--group Tracks]

Every child of the top-level object named by --group whose children are SplinePath objects made of
ControlPoint objects becomes content/tracks/<name in lower case>.json, a "track" expansion: the
points as [x, y, z] lists, a junction's marker as "marker", its other components with their
control-point references written "@Path:index", and "links" only where a point's connections are
not already the points its components name. The scene keeps one include line per track and is
written back in the compact layout below. The output depends on nothing but the input, so running
the tool on the same scene gives the same files byte for byte (the gameplay tracks came from the
scene as it stood before the tracks had files of their own).
"""
import argparse
import json
import os
import re
import sys

WIDTH = 110  # a JSON value that fits in this many columns stays on one line


def compact(value, indent=0, lead=0):
    """JSON text with every object or array that fits on its line kept on one line; `lead` is
    what stands before the value on its first line (a key)."""
    flat = json.dumps(value, ensure_ascii=False)
    if indent + lead + len(flat) <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = []
        for k, v in value.items():
            key = json.dumps(k, ensure_ascii=False) + ": "
            items.append(pad + key + compact(v, indent + 2, len(key)))
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if all(not isinstance(v, dict) for v in value):
        # Lists of plain values (paths, points) fill their lines instead of one item a line.
        rows, row = [], ""
        for v in value:
            text = json.dumps(v, ensure_ascii=False)
            if row and len(pad) + len(row) + len(text) + 2 > WIDTH:
                rows.append(row + ",")
                row = ""
            row = row + ", " + text if row else text
        rows.append(row)
        return "[\n" + "\n".join(pad + r for r in rows) + "\n" + " " * indent + "]"
    items = [pad + compact(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def fail(msg):
    sys.exit("extract_tracks: " + msg)


def point_ref(path, names, track_root):
    """'/Tracks/Track1/Left/P3' -> '@Left:3' for a point of this track."""
    m = re.fullmatch(re.escape(track_root) + r"/([^/]+)/P(\d+)", path)
    if not m or m.group(1) not in names:
        fail("'%s' is not a control point of %s" % (path, track_root))
    return "@%s:%s" % (m.group(1), m.group(2))


def rewrite(value, names, track_root, found):
    if isinstance(value, str) and value.startswith(track_root + "/"):
        found.append(value)
        return point_ref(value, names, track_root)
    if isinstance(value, dict):
        return {k: rewrite(v, names, track_root, found) for k, v in value.items()}
    if isinstance(value, list):
        return [rewrite(v, names, track_root, found) for v in value]
    return value


def sorted_refs(components, track_root):
    """The references the track expander gathers from a point's components, in its order."""
    out = []

    def walk(v):
        if isinstance(v, str) and v.startswith(track_root + "/"):
            out.append(v)
        elif isinstance(v, dict):
            for k in sorted(v):
                walk(v[k])
        elif isinstance(v, list):
            for e in v:
                walk(e)

    for c in components:
        walk(c)
    return out


def convert_track(track, track_root):
    names = [p["name"] for p in track["children"]]
    paths = []
    for p in track["children"]:
        if [c["type"] for c in p.get("components", [])] != ["SplinePath"]:
            fail("%s/%s is not a plain SplinePath" % (track_root, p["name"]))
        points = []
        for i, pt in enumerate(p["children"]):
            if pt["name"] != "P%d" % i or set(pt) - {"name", "position", "components"}:
                fail("%s/%s/%s is not a plain control point" % (track_root, p["name"], pt["name"]))
            comps = pt["components"]
            if comps[0]["type"] != "ControlPoint" or set(comps[0]) - {"type", "connections"}:
                fail("%s/%s/%s: first component must be a ControlPoint" %
                     (track_root, p["name"], pt["name"]))
            rest = comps[1:]
            marker = None
            if rest and rest[0]["type"] == "JunctionMarker":
                marker = rest[0].get("UseJunction", False)
                rest = rest[1:]
            if any(c["type"] in ("ControlPoint", "JunctionMarker") for c in rest):
                fail("%s/%s/%s: unexpected component order" % (track_root, p["name"], pt["name"]))
            position = pt.get("position", [0, 0, 0])
            links = comps[0].get("connections")
            if marker is None and not rest and links is None:
                points.append(position)
                continue
            entry = {"position": position}
            if marker is not None:
                entry["marker"] = marker
            if links is not None and links != sorted_refs(rest, track_root):
                entry["links"] = [point_ref(v, names, track_root) for v in links]
            if rest:
                entry["components"] = [rewrite(c, names, track_root, []) for c in rest]
            points.append(entry)
        paths.append({"name": p["name"], "points": points})
    return paths


def track_text(name, paths):
    """A track file: short point lists four to a line, points with components one to a line."""
    lines = ["{", '  "name": %s,' % json.dumps(name),
             '  "expand": {"kind": "track", "paths": [']
    for pi, p in enumerate(paths):
        lines.append('    {"name": %s, "points": [' % json.dumps(p["name"]))
        rows, run = [], []
        for pt in p["points"]:
            if isinstance(pt, list):
                run.append(json.dumps(pt))
                if len(run) == 4:
                    rows.append(", ".join(run))
                    run = []
            else:
                if run:
                    rows.append(", ".join(run))
                    run = []
                rows.append(json.dumps(pt))
        if run:
            rows.append(", ".join(run))
        lines.append(",\n".join("      " + r for r in rows))
        lines.append("    ]}" + ("," if pi + 1 < len(paths) else ""))
    lines += ["  ]}", "}"]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("scene")
    ap.add_argument("--group", default="Tracks")
    args = ap.parse_args()
    content = os.path.dirname(os.path.dirname(os.path.abspath(args.scene)))
    with open(args.scene) as f:
        scene = json.load(f)
    group = next((o for o in scene["objects"] if o["name"] == args.group), None)
    if group is None:
        fail("no top-level object '%s'" % args.group)
    includes = []
    for track in group.get("children", []):
        if "include" in track:
            includes.append(track)
            continue
        root = "/%s/%s" % (args.group, track["name"])
        rel = "tracks/%s.json" % track["name"].lower()
        with open(os.path.join(content, rel), "w") as f:
            f.write(track_text(track["name"], convert_track(track, root)))
        node = {"include": rel}
        for k, v in track.items():
            if k not in ("name", "children"):
                node[k] = v
        includes.append(node)
    group["children"] = includes
    with open(args.scene, "w") as f:
        f.write(compact(scene) + "\n")


if __name__ == "__main__":
    main()

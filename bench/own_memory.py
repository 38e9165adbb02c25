#!/usr/bin/env python3
"""The game's own memory at the peak of a run, from a heaptrack recording of it.

    heaptrack -o /tmp/steelway-heap build/release/steelway-window ...
    python3 bench/own_memory.py /tmp/steelway-heap.zst

heaptrack's figure for the whole process counts the GL driver too (its rasteriser's scene bins,
its shader compiler, the window's back buffer), which is not the game's to spend. This splits
the heap as it stood at the process's peak by who asked for each block:

- the game's heap: the innermost caller that is neither the allocator nor the C++ library is
  the game's own code (its engine, scenes, content, UI and the ImGui it links) or its store;
- the game's GL data: blocks the driver holds for buffers and textures the game handed it (the
  first game function out from the driver is one that uploads vertex data or pictures);
- the rest: the driver and the system's libraries on their own account.
"""
import re
import subprocess
import sys
import tempfile

# Functions of the game that hand the driver data to keep (vertex buffers, textures, the scaled
# view's image); the driver's copies of those are the game's memory.
UPLOADERS = re.compile(
    r"makeVertexArray|GlRenderer::GlRenderer|GlRenderer::bindTarget|uploadParticles|"
    r"UiDrawer::upload|GlQuadPass::GlQuadPass|GlQuadPass::textureFor|uploadMipmaps|"
    r"DesktopWindow::upload")
GAME = re.compile(r"^(sw::|ImGui|main$|nlohmann::|stbi|stbtt|\(anonymous namespace\)::)")
NEUTRAL = re.compile(r"^(std::|void std::|__gnu_cxx|operator new|malloc|calloc|realloc|"
                     r"posix_memalign|aligned_alloc|__libc|_dl_|<unresolved)")


HEX = re.compile(r"^0x[0-9a-f]+")


def split(stacks):
    game = gl = other = 0
    for line in stacks:
        frames, _, cost = line.strip().rpartition(" ")
        if not cost.isdigit():
            continue
        names = [n for n in frames.split(";") if n]
        # Innermost first: the first named frame past the allocator and the C++ library says who
        # asked. Unnamed frames are stripped libraries (the GL driver's), so a game function
        # reached only past them called into the driver, which allocated on its own account.
        past_driver = False
        owner = "library"
        for name in reversed(names):
            if HEX.match(name):
                past_driver = True
                continue
            if NEUTRAL.match(name):
                continue
            if name.startswith("sqlite3"):
                owner = "game"  # the game's store
            elif GAME.match(name):
                owner = ("gl" if UPLOADERS.search(name) else "library") if past_driver else "game"
            break
        if owner == "game":
            game += int(cost)
        elif owner == "gl":
            gl += int(cost)
        else:
            other += int(cost)
    return game, gl, other


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: own_memory.py RECORDING.zst")
    with tempfile.NamedTemporaryFile("r", suffix=".txt") as stacks:
        subprocess.run(["heaptrack_print", "-f", sys.argv[1], "--print-peaks", "0",
                        "--print-allocators", "0", "--print-temporary", "0",
                        "--flamegraph-cost-type", "peak", "-F", stacks.name],
                       check=True, stdout=subprocess.DEVNULL)
        game, gl, other = split(stacks)
    mb = 1024 * 1024
    print("at the heap's peak: the game's heap %.2f MiB, its GL data %.2f MiB, own %.2f MiB; "
          "driver and libraries %.2f MiB" % (game / mb, gl / mb, (game + gl) / mb, other / mb))


if __name__ == "__main__":
    main()

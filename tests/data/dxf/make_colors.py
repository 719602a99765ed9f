#!/usr/bin/python3
# Writes the colour index palette of DXF drawings, once, from the palette ezdxf carries
# (Debian python3-ezdxf, MIT licence):
#   cd tests/data/dxf && /usr/bin/python3 make_colors.py
# One "r,g,b" line per colour index, index 0 first.
from ezdxf.colors import DXF_DEFAULT_COLORS

with open("../../../resources/autocad_colors.csv", "w", newline="\n") as f:
    for rgb in DXF_DEFAULT_COLORS:
        f.write("%d,%d,%d\n" % ((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255))

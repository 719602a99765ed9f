# Draws the canvas cursors of resources/cursors (our own artwork): black strokes with a white
# outline, each image sized so that its hot spot is the one QVView makes it with.
# Run from resources/cursors: python3 ../../scripts/draw-cursors.py
import zlib, struct
def png(name, w, h, px):
    raw = b''.join(b'\x00' + b''.join(bytes(px[y][x]) for x in range(w)) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(name + '.png', 'wb').write(data)
def canvas(n): return [[0]*n for _ in range(n)]
def line(g, x0, y0, x1, y1):
    dx, dy = abs(x1-x0), -abs(y1-y0); sx = 1 if x0 < x1 else -1; sy = 1 if y0 < y1 else -1; e = dx + dy
    while True:
        g[y0][x0] = 1
        if x0 == x1 and y0 == y1: break
        e2 = 2*e
        if e2 >= dy: e += dy; x0 += sx
        if e2 <= dx: e += dx; y0 += sy
def finish(name, g):
    n = len(g); px = [[(0,0,0,0)]*n for _ in range(n)]
    for y in range(n):
        for x in range(n):
            if g[y][x]: px[y][x] = (0,0,0,255)
            elif any(0 <= y+j < n and 0 <= x+i < n and g[y+j][x+i] for i in (-1,0,1) for j in (-1,0,1)): px[y][x] = (255,255,255,255)
    png(name, n, n, px)
# Crosshairs, hot spot (5, 5)
g = canvas(11); line(g,5,0,5,3); line(g,5,7,5,10); line(g,0,5,3,5); line(g,7,5,10,5); finish('opencrosshair', g)
g = canvas(11); line(g,5,0,5,10); line(g,0,5,10,5); finish('closedcrosshair', g)
# Four-way move, hot spot (6, 6)
g = canvas(13); line(g,6,1,6,11); line(g,1,6,11,6)
for a,b,c,d in [(6,1,4,3),(6,1,8,3),(6,11,4,9),(6,11,8,9),(1,6,3,4),(1,6,3,8),(11,6,9,4),(11,6,9,8)]: line(g,a,b,c,d)
finish('movecursor', g)
# Small arrow, hot spot (1, 1)
g = canvas(12); line(g,1,1,1,9); line(g,1,1,7,7); line(g,1,9,3,7); line(g,7,7,4,7); line(g,3,7,5,10); line(g,4,7,6,10)
for y in range(2,8):
    for x in range(2, 2+y-1):
        if x < 8: g[y][x] = 1
finish('smallArrowCursor', g)
# Resize arrows, hot spot (8, 8)
def arrow2(name, a, b):
    g = canvas(17); (x0,y0),(x1,y1) = a, b; line(g,x0,y0,x1,y1)
    for (px,py),(qx,qy) in [((x0,y0),(x1,y1)),((x1,y1),(x0,y0))]:
        dx = (qx>px)-(qx<px); dy = (qy>py)-(qy<py)
        if dx == 0: line(g,px,py,px-3,py+3*dy); line(g,px,py,px+3,py+3*dy)
        elif dy == 0: line(g,px,py,px+3*dx,py-3); line(g,px,py,px+3*dx,py+3)
        else: line(g,px,py,px+4*dx,py); line(g,px,py,px,py+4*dy)
    finish(name, g)
arrow2('resize2_7cursor', (8,2), (8,14))
arrow2('resize5_4cursor', (2,8), (14,8))
arrow2('resize1_8cursor', (3,3), (13,13))
arrow2('resize3_6cursor', (13,3), (3,13))
# Disabled, hot spot (6, 6)
g = canvas(13)
import math
for t in range(0, 360, 3):
    g[round(6+5*math.sin(math.radians(t)))][round(6+5*math.cos(math.radians(t)))] = 1
line(g,3,3,9,9); finish('disabledCursor', g)

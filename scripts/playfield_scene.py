#!/usr/bin/env python3
"""Writes the playfield of the first scene: assets/scenes/playfield.json, the
camera, the playfield, the touch area and the level manager as roots, with the
assets they share, and the ball's picture assets/sprites/ball.png. The files are
wholly generated: change this script, not them; the first scene
(assets/scenes/main.json) includes the playfield by reference. Run after changing
the playfield (--out DIR writes elsewhere).
"""
import os

from authoring import names as N
from authoring.output import out_dir, write_json, write_png

GENERATOR = 'scripts/playfield_scene.py'
ENV = N.PLAYFIELD_ROOT

BALL_LAYER = 8
PADDLE_Y = -4.3

BG = [0.075, 0.086, 0.16, 1]
RIM = [0.45, 0.85, 1.0, 0.9]
RIM_SOFT = [0.45, 0.85, 1.0, 0.18]
SURROUND_TOP = [0.085, 0.105, 0.2, 1]
SURROUND_BOTTOM = [0.035, 0.04, 0.085, 1]


def sprite(name, size, color, order=0, **extra):
    c = {'type': 'SpriteRenderer', 'sprite': name, 'size': size, 'color': color, 'sortingOrder': order}
    c.update(extra)
    return c


def obj(name, components=(), children=(), **fields):
    o = {'name': name}
    o.update(fields)
    if components:
        o['components'] = list(components)
    if children:
        o['children'] = list(children)
    return o


def wall(name, size, rim_offset, rim_size, tag='Wall', collider_child=None):
    """A wall just outside one screen edge, with a bright rim drawn on its inner edge;
    its name is the edge it takes its place from (SetWallPos's WallType)."""
    rims = [obj('Rim', [sprite('square', rim_size, RIM, 2)], position=rim_offset),
            obj('Glow', [sprite('square', [rim_size[0] * 5 if rim_size[0] < 1 else rim_size[0],
                                           rim_size[1] * 5 if rim_size[1] < 1 else rim_size[1]],
                                RIM_SOFT, 1)], position=rim_offset)]
    comps = [sprite('square', size, BG, 3), {'type': 'SetWallPos', 'wallType': name}]
    children = list(rims)
    if collider_child:
        # The top wall's collider sits on its own object so that the aim can tell it
        # from the side walls by name; balls bounce off it all the same.
        children.append(obj(collider_child, [{'type': 'BoxCollider2D', 'size': size}], tag=tag))
        return obj(name, comps, children, tag='Untagged')
    comps.append({'type': 'BoxCollider2D', 'size': size})
    return obj(name, comps, children, tag=tag)


def camera():
    return obj(N.CAMERA_ROOT, [
        {'type': 'Camera', 'orthographicSize': 5.6889, 'backgroundColor': BG},
        {'type': 'CameraAutoAdaption', 'cam': {'ref': N.CAMERA_ROOT, 'component': 'Camera'},
         'devWidth': 6.4, 'devHeight': 9.6},
        # Around the portrait view in a window of another shape: a deep night-blue
        # surround, a little lighter at the top, and the playfield's rim light
        # glowing softly out of the view's edges.
        {'type': 'WindowSurround', 'topColor': SURROUND_TOP, 'bottomColor': SURROUND_BOTTOM,
         'glowColor': RIM[:3] + [0.10], 'edgeColor': RIM[:3] + [0.32], 'glowWidth': 0.06},
    ], tag='MainCamera', position=[0, 0, -10])


def background():
    dots = []
    spots = [(-2.2, 3.9, 3.2, [0.35, 0.3, 0.85, 0.16]), (2.4, 1.2, 3.8, [0.15, 0.55, 0.9, 0.12]),
             (-1.8, -2.6, 3.4, [0.75, 0.3, 0.7, 0.10]), (1.9, -4.6, 2.6, [0.2, 0.8, 0.8, 0.10]),
             (0.0, 6.2, 4.0, [0.3, 0.4, 0.95, 0.10])]
    for i, (x, y, s, c) in enumerate(spots):
        dots.append(obj('Glow%d' % i, [sprite('softcircle', [s, s], c, -9)], position=[x, y, 2]))
    stars = []
    for i in range(28):
        x = ((i * 37) % 61) / 61 * 6.0 - 3.0
        y = ((i * 53) % 97) / 97 * 12.0 - 6.0
        s = 0.035 + (i % 3) * 0.015
        stars.append(obj('Star%d' % i, [sprite('circle', [s, s], [0.85, 0.9, 1, 0.35 + (i % 4) * 0.1], -8)],
                         position=[x, y, 2]))
    floor = obj('Floor', [sprite('square', [8, 3], [0.05, 0.06, 0.12, 1], -7)], position=[0, PADDLE_Y - 1.6, 1])
    floor_line = obj('FloorLine', [sprite('square', [8, 0.02], [0.45, 0.85, 1.0, 0.25], -6)],
                     position=[0, PADDLE_Y - 0.1, 1])
    # A still picture: drawn once into a texture and copied each frame.
    return obj('Background', [sprite('square', [12, 16], BG, -10), {'type': 'BackdropCache'}],
               dots + stars + [floor, floor_line], position=[0, 0, 3])


def paddle():
    return obj(N.PADDLE, [
        sprite('roundrect', [1.3, 0.14], [0.95, 0.97, 1.0, 1], 6),
        {'type': 'BoxCollider2D', 'size': [1.3, 0.1]},
        {'type': 'Controller', 'ballSpeed': 15, 'light': {'ref': ENV + '/' + N.PADDLE + '/light'}},
    ], [
        obj('Stripe', [sprite('roundrect', [1.0, 0.05], [0.3, 0.8, 1.0, 1], 7)], position=[0, -0.01, 0]),
        obj('CapL', [sprite('circle', [0.16, 0.16], [0.3, 0.8, 1.0, 1], 7)], position=[-0.62, 0, 0]),
        obj('CapR', [sprite('circle', [0.16, 0.16], [0.3, 0.8, 1.0, 1], 7)], position=[0.62, 0, 0]),
        obj('light', [sprite('softcircle', [2.2, 0.9], [1.0, 0.9, 0.45, 0.55], 5)], active=False),
        # Shown to a player still learning to catch the ball: the launcher moves sideways.
        obj('MoveArrows', [{'type': 'Animator', 'controller': {'asset': 'arrowsSway'}}], [
            obj('Left', [sprite('sprites/arrow_side', [0.34, 0.3], ARROW, 8, flipX=True)], position=[-1.0, 0, 0]),
            obj('Right', [sprite('sprites/arrow_side', [0.34, 0.3], ARROW, 8)], position=[1.0, 0, 0]),
        ], active=False),
    ], tag='Paddle', position=[0, PADDLE_Y, 0])


def line_render():
    return obj(N.LINE_RENDER, [
        {'type': 'LineRenderer', 'positions': [[0, PADDLE_Y + 0.2, 0], [0, PADDLE_Y + 3, 0]], 'width': 0.02,
         'color': [1, 1, 1, 0], 'sortingOrder': 8},
        sprite('ring', [0.34, 0.34], [1, 1, 1, 0.35], 8),
    ], [
        obj('Dot', [sprite('circle', [0.09, 0.09], [1, 1, 1, 1], 9), {'type': 'LinePoint'}], active=False),
        # Where the aim meets a piece; the aiming shows it there.
        obj('AimMarker', [sprite('ring', [0.26, 0.26], [1, 1, 1, 1], 9)], [
            obj('Centre', [sprite('circle', [0.07, 0.07], [1, 0.93, 0.55, 1], 9)])], active=False),
    ], position=[0, PADDLE_Y + 0.2, 0])


ARROW = [0.55, 0.9, 1.0, 0.95]


def arrows_controller():
    """The launcher's arrows sway outwards and back, one way each."""
    def sway(path, sign):
        return {'path': path, 'property': 'localPosition.x',
                'keys': [[0, sign * 0.95, 'inOut'], [0.45, sign * 1.3, 'inOut'], [0.9, sign * 0.95]]}
    return {'kind': 'AnimatorController', 'states': [
        {'name': 'Sway', 'clip': {'length': 0.9, 'loop': True, 'curves': [sway('Left', -1), sway('Right', 1)]}}]}


def shape_controller():
    def pulse(peak):
        return {'length': 1.2, 'loop': True, 'curves': [
            {'property': 'localScale', 'keys': [[0, 1], [0.3, peak, 'out'], [0.6, 1, 'inOut'], [1.2, 1]]}]}
    return {'kind': 'AnimatorController',
            'parameters': [{'name': 'Play', 'type': 'bool', 'default': False}],
            'defaultState': 'Idle',
            'states': [
                {'name': 'Idle', 'clip': {'length': 1, 'curves': [{'property': 'localScale', 'keys': [[0, 1]]}]},
                 'transitions': [{'to': 'Celebrate', 'conditions': [{'bool': 'Play', 'equals': True}]}]},
                {'name': 'Celebrate', 'clip': pulse(1.06),
                 'transitions': [{'to': 'Idle', 'conditions': [{'bool': 'Play', 'equals': False}]}]},
            ]}


# The ball: a bright core inside a soft halo, one picture (one quad per ball).
BALL_CORE = (1.0, 0.93, 0.55)
BALL_CORE_RADIUS = 0.09
BALL_HALO = (1.0, 0.85, 0.4, 0.35)
BALL_HALO_RADIUS = 0.21
BALL_PIXELS = 128


ARROW_PIXELS = 64


def arrow_picture():
    """RGBA bytes of an arrow pointing right (a head on a short shaft), white, sampled
    4 x 4 per pixel; the launcher's arrows tint it and mirror it for the left."""
    n, ss = ARROW_PIXELS, 4
    out = bytearray(n * n * 4)

    def inside(x, y):  # x, y in 0..1, y down
        head = x >= 0.45 and abs(y - 0.5) <= (1.0 - x) * 0.9
        shaft = 0.05 <= x < 0.5 and abs(y - 0.5) <= 0.14
        return head or shaft
    for py in range(n):
        for px in range(n):
            hits = sum(inside((px + (sx + 0.5) / ss) / n, (py + (sy + 0.5) / ss) / n)
                       for sy in range(ss) for sx in range(ss))
            i = (py * n + px) * 4
            out[i:i + 4] = bytes([255, 255, 255, round(255 * hits / (ss * ss))])
    return out


def ball_picture():
    """RGBA bytes of the ball: the halo (alpha falling off as (1 - r)^1.5) with the core
    over it, as the two would look drawn one over the other, sampled 4 x 4 per pixel."""
    n, ss = BALL_PIXELS, 4
    out = bytearray(n * n * 4)
    hr, hg, hb, ha = BALL_HALO
    core = BALL_CORE_RADIUS / BALL_HALO_RADIUS
    for py in range(n):
        for px in range(n):
            halo = cover = 0.0
            for sy in range(ss):
                for sx in range(ss):
                    x = (px + (sx + 0.5) / ss) / n * 2 - 1
                    y = (py + (sy + 0.5) / ss) / n * 2 - 1
                    r = (x * x + y * y) ** 0.5
                    halo += ha * (1 - r) ** 1.5 if r < 1 else 0.0
                    cover += 1.0 if r <= core else 0.0
            halo /= ss * ss
            cover /= ss * ss
            a = 1 - (1 - halo) * (1 - cover)
            rgb = [(c * cover + h * halo * (1 - cover)) / a if a > 0 else 0.0
                   for c, h in zip(BALL_CORE, (hr, hg, hb))]
            i = (py * n + px) * 4
            out[i:i + 4] = bytes([round(v * 255) for v in rgb] + [round(a * 255)])
    return out


def ball_template():
    size = 2 * BALL_HALO_RADIUS
    return obj('Ball', [
        sprite('sprites/ball', [size, size], [1, 1, 1, 1], 10, pixelExact=True),
        {'type': 'Rigidbody2D', 'gravityScale': 0, 'continuous': True, 'freezeRotation': True,
         'interpolate': True},
        {'type': 'CircleCollider2D', 'radius': BALL_CORE_RADIUS, 'sharedMaterial': {'asset': 'bouncy'}},
        {'type': 'Ball', 'ballType': 'Recyle', 'minSpeed': 5.5, 'aVelcity': 0.5},
    ], tag='Ball', layer=BALL_LAYER, active=False)


def gate_template():
    """A falling gate reads on any picture: a light rim around a dark plate (one of the two
    always stands apart from the piece behind it), a dark shadow under both, and the
    number in gold on the plate."""
    return obj('Barrier', [
        sprite('roundrect', [0.96, 0.48], [1.0, 0.96, 0.86, 1], 12),
        # Falls by its velocity, step by step; shown between the steps.
        {'type': 'Rigidbody2D', 'gravityScale': 0, 'freezeRotation': True, 'interpolate': True},
        {'type': 'BoxCollider2D', 'size': [0.9, 0.42], 'isTrigger': True},
        {'type': 'Barrier', 'barrierType': 'MultipleBalls', 'dropSpeed': 1.6,
         'numberSpeite': ['sprites/gate_x2', 'sprites/gate_x4', 'sprites/gate_x6', 'sprites/gate_x8']},
    ], [
        obj('Shadow', [sprite('softcircle', [1.7, 1.05], [0.02, 0.02, 0.08, 0.6], 11)]),
        obj('Plate', [sprite('roundrect', [0.86, 0.38], [0.17, 0.09, 0.3, 1], 13)]),
        obj('num', [sprite('sprites/gate_x2', [0.8, 0.44], [1.0, 0.84, 0.3, 1], 14)]),
    ], tag='Barrier', active=False)


def environment():
    walls = obj(N.WALLS, children=[
        wall('Top', [10, 0.4], [0, -0.22, 0], [10, 0.03], collider_child='GameOverBorder'),
        wall('Bottom', [10, 0.4], [0, 0.22, 0], [10, 0.02], tag='EndLine'),
        wall(N.LEFT_WALL, [0.4, 30], [0.22, 0, 0], [0.03, 30]),
        wall(N.RIGHT_WALL, [0.4, 30], [-0.22, 0, 0], [0.03, 30]),
    ])
    templates = obj('Templates', children=[ball_template(), gate_template()], active=False)
    return obj(ENV, [
        {'type': 'ObjectPoolMgr', 'Spawn': {'ref': ENV + '/' + N.SPAWN},
         'ball': {'ref': ENV + '/Templates/Ball'}, 'barrier': {'ref': ENV + '/Templates/Barrier'},
         'paddle': {'ref': ENV + '/' + N.PADDLE}, 'lineRender': {'ref': ENV + '/' + N.LINE_RENDER}},
    ], [
        background(),
        walls,
        obj(N.SHAPE, [{'type': 'Animator', 'controller': {'asset': 'shapeAnim'}}], [
            # The hidden picture's faint line drawing, drawn when a level's picture is ready.
            obj(N.OUTLINE, [sprite('', [0, 0], [1, 1, 1, 0.3], -2, enabled=False),
                            {'type': 'PictureOutline', 'pixelsPerUnit': 40, 'color': [1, 1, 1, 0.3]}])]),
        paddle(),
        line_render(),
        obj(N.SPAWN),
        templates,
    ])


def touch_area():
    return obj(N.TOUCH_ROOT, [
        {'type': 'DragArea', 'size': [0, 0]},
        {'type': 'PaddleController', 'pointer': {'ref': ENV + '/' + N.LINE_RENDER + '/Dot'}, 'col': [1, 1, 1, 1],
         'marker': {'ref': ENV + '/' + N.LINE_RENDER + '/AimMarker'}},
    ])


def game_mgr():
    confetti = [[1.0, 0.45, 0.55, 1], [1.0, 0.85, 0.35, 1], [0.4, 0.85, 1.0, 1], [0.6, 1.0, 0.55, 1]]
    fx = lambda name, x, d: obj(name, [{
        'type': 'ParticleSystem', 'count': 70, 'lifetime': 1.8, 'speedMin': 4, 'speedMax': 8,
        'direction': d, 'spread': 50, 'gravity': [0, -7], 'startColors': confetti, 'startSize': 0.2,
        'endSize': 0.06, 'bursts': 4, 'interval': 0.45, 'sortingOrder': 20}], position=[x, -4.5, 0],
        active=False)
    return obj(N.GAME_ROOT, [
        {'type': 'GameMgr', 'Effect': {'ref': N.GAME_ROOT + '/WinEffect', 'component': 'ParticleSystem'},
         'Effect1': {'ref': N.GAME_ROOT + '/WinEffect1', 'component': 'ParticleSystem'},
         'objectPoolMgr': {'ref': ENV, 'component': 'ObjectPoolMgr'}},
    ], [fx('WinEffect', -2.6, 65), fx('WinEffect1', 2.6, 115)])


ASSETS = {
    'bouncy': {'kind': 'PhysicsMaterial2D', 'friction': 0, 'bounciness': 1},
    'shapeAnim': shape_controller(),
    'arrowsSway': arrows_controller(),
}


def main():
    out = out_dir(__doc__.splitlines()[0])
    write_json(out, 'scenes/playfield.json', {
        'generatedBy': GENERATOR, 'assets': ASSETS,
        'roots': [camera(), environment(), touch_area(), game_mgr()]})
    write_png(os.path.join(out, 'sprites', 'ball.png'), BALL_PIXELS, BALL_PIXELS, ball_picture())
    write_png(os.path.join(out, 'sprites', 'arrow_side.png'), ARROW_PIXELS, ARROW_PIXELS, arrow_picture())


if __name__ == '__main__':
    main()

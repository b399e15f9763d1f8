"""Gmsh .msh files (version 2 text format) written by the tests: triangles given as node
indices, structured rectangle grids and the mesh of a solved section; and Saint-Venant's
torsion constant of a rectangle, which the rectangle meshes approach."""

import math

FORMAT = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"


def msh_text(nodes, triangles, tags=None, first_id=1, newline="\n"):
    """Nodes (x, y) get ids first_id, first_id + 1, ...; each triangle is a tuple of 3 (type 2)
    or 6 (type 9) zero-based node indices, written with its physical tag (and an elementary
    tag 1) when `tags` is given, else with no tags."""
    lines = ["$MeshFormat", "2.2 0 8", "$EndMeshFormat", "$Nodes", str(len(nodes))]
    lines += [f"{first_id + i} {x!r} {y!r} 0" for i, (x, y) in enumerate(nodes)]
    lines += ["$EndNodes", "$Elements", str(len(triangles))]
    for k, tri in enumerate(triangles):
        kind = {3: 2, 6: 9}[len(tri)]
        head = f"{k + 1} {kind} 0" if tags is None else f"{k + 1} {kind} 2 {tags[k]} 1"
        lines.append(head + "".join(f" {first_id + i}" for i in tri))
    lines.append("$EndElements")
    return newline.join(lines) + newline


def write_msh(path, nodes, triangles, tags=None, **options):
    path.write_text(msh_text(nodes, triangles, tags, **options), encoding="utf-8")
    return str(path)


def rectangle(width, height, nx, ny, quadratic, x0=0.0, y0=0.0):
    """A width x height rectangle at (x0, y0) cut into nx x ny cells, each split along its
    rising diagonal into two counter-clockwise triangles; six-node triangles take the midpoints
    of their corners as midside nodes. Returns (nodes, triangles)."""
    k = 2 if quadratic else 1
    cols, rows = k * nx + 1, k * ny + 1

    def at(g, cells, size):
        corner = lambda c: size * c / cells
        return corner(g // k) if g % k == 0 else (corner(g // k) + corner(g // k + 1)) * 0.5

    nodes = [(x0 + at(i, nx, width), y0 + at(j, ny, height)) for j in range(rows) for i in range(cols)]
    n = lambda i, j: i + j * cols
    triangles = []
    for cj in range(ny):
        for ci in range(nx):
            i, j = k * ci, k * cj
            if quadratic:
                triangles.append((n(i, j), n(i + 2, j), n(i + 2, j + 2), n(i + 1, j), n(i + 2, j + 1), n(i + 1, j + 1)))
                triangles.append((n(i, j), n(i + 2, j + 2), n(i, j + 2), n(i + 1, j + 1), n(i + 1, j + 2), n(i, j + 1)))
            else:
                triangles.append((n(i, j), n(i + 1, j), n(i + 1, j + 1)))
                triangles.append((n(i, j), n(i + 1, j + 1), n(i, j + 1)))
    return nodes, triangles


def solved_mesh(solved):
    """The nodes and six-node elements of a SolvedSection, ready for msh_text."""
    return [tuple(p) for p in solved.mesh_nodes().tolist()], [tuple(e) for e in solved.mesh_elements().tolist()]


def rectangle_j(a, b):
    """Saint-Venant's torsion constant of a solid a x b rectangle, by its series:
    J = a b³ [1/3 − 64/π⁵ · (b/a) · Σ_{n odd} tanh(nπa / 2b) / n⁵], a the longer side."""
    a, b = max(a, b), min(a, b)
    s = sum(math.tanh(n * math.pi * a / (2 * b)) / n**5 for n in range(1, 400, 2))
    return a * b**3 * (1 / 3 - 64 / math.pi**5 * (b / a) * s)
